// Basic types shared by every layer.
#pragma once

#include <cstdint>
#include <string>

// Text is UTF-8 inside; positions and lengths of text count code points (see Strings.h).
using String = std::string;
// Days since 1899-12-30; the fraction is the time of day.
using TDateTime = double;

using Byte = std::uint8_t;
using Word = std::uint16_t;
using LongWord = std::uint32_t;
using Cardinal = std::uint32_t;
using Int64 = std::int64_t;
