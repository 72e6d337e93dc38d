// The Windows metafile file formats read into drawing operations.
#pragma once

#include <cstddef>
#include <cstdint>

class TDeviceContext;

// A placeable metafile (key 0x9AC6CDD7) and an enhanced one (" EMF" at offset 40).
bool IsPlaceableMetafile(const std::uint8_t* Data, size_t Size);
bool IsEnhancedMetafile(const std::uint8_t* Data, size_t Size);

// Plays the file's records onto DC in a space Fine times the picture's pixels; Width and
// Height receive the picture's size in pixels at 96 dpi. A file of neither format or a
// damaged one raises EInvalidGraphic.
void PlayMetafileBytes(const std::uint8_t* Data, size_t Size, TDeviceContext& DC, int& Width, int& Height,
                       int& Fine);
