// Forms for the window-system tests: borderless unless asked, placed where the test says.
#pragma once

#include <cmath>
#include <memory>
#include <string>

#include "platform/rtl/Filer.h"
#include "platform/rtl/Streams.h"
#include "platform/ui/Forms.h"

inline std::unique_ptr<TForm> MakeTestForm(TRect R, TFormBorderStyle Border = bsNone) {
  auto f = std::make_unique<TForm>(nullptr);
  f->SetBorderStyle(Border);
  f->SetPosition(poDesigned);
  f->SetBoundsRect(R);
  return f;
}

// Form written to a component stream and read back into a new test form of its size (the
// classes of its components must be registered).
inline std::unique_ptr<TForm> ReadBackForm(TForm* Form) {
  TMemoryStream Stream;
  TWriter Writer(&Stream);
  Writer.WriteRootComponent(Form);
  Stream.SetPosition(0);
  auto Copy = MakeTestForm(Form->BoundsRect());
  TReader Reader(&Stream);
  Reader.ReadRootComponent(Copy.get());
  return Copy;
}

// The bytes a component stream holds for one component.
inline String StreamBytes(TComponent* Component) {
  TMemoryStream Stream;
  Stream.WriteComponent(Component);
  String Bytes(static_cast<std::size_t>(Stream.Size()), '\0');
  Stream.SetPosition(0);
  Stream.ReadBuffer(Bytes.data(), Stream.Size());
  return Bytes;
}

// Whether a stream holds a property record of that name: a short string, its length byte
// and its bytes.
inline bool Stores(const String& Bytes, const String& Name) {
  return Bytes.find(String(1, static_cast<char>(Name.size())) + Name) != String::npos;
}

// Top over Beneath at Alpha (0 clear, 255 opaque), each channel rounded to the nearest: what
// a translucent window shows over what lies beneath it.
inline COLORREF Over(COLORREF Top, COLORREF Beneath, int Alpha) {
  COLORREF out = 0;
  for (int shift = 0; shift < 24; shift += 8) {
    const double t = (Top >> shift) & 0xFF, b = (Beneath >> shift) & 0xFF;
    out |= static_cast<COLORREF>(std::lround((t * Alpha + b * (255 - Alpha)) / 255.0)) << shift;
  }
  return out;
}

// A form's four translucency settings at once.
inline void SetTranslucency(TForm* Form, bool AlphaBlend, int Alpha, bool TransparentColor, TColor Key) {
  Form->SetAlphaBlend(AlphaBlend);
  Form->SetAlphaBlendValue(static_cast<Byte>(Alpha));
  Form->SetTransparentColor(TransparentColor);
  Form->SetTransparentColorValue(Key);
}
