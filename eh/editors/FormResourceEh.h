// The stored forms of the library's own controls. A control that lays itself out from a
// form resource keeps it as the resource's text, the way a form is stored as text
// ("object Name: TClass", its properties, its child objects, "end"), registered under the
// resource's name, and reads it into itself as a form reads its own: the text becomes the
// component stream, the stream reader makes the children and sets the properties, and the
// event handlers the text names are bound to the methods of the reading control.
#pragma once

#include <any>
#include <functional>
#include <vector>

#include "platform/rtl/Types.h"

class TComponent;
class TStream;

// Registers (or replaces) the text of a form resource.
void RegisterFormResourceEh(const String& Name, const String& Text);
// The text registered under the name; empty when there is none.
String FormResourceEh(const String& Name);

// An event handler that a form text names ("OnClick = SpeedButtonClick"): the component's
// name (empty for the root), the event and the root's method.
struct TFormEventEh {
  String Component;
  String Event;
  String Method;
};

// Writes the text as the component stream: the signature, then the root object under
// RootName with its properties and children. Values: integers, floats, 'strings' (with
// #nnn characters and + between parts), identifiers (True, False, Nil, colour names as their
// numbers) and sets [a, b]. Event handlers do not go into the stream but into Events. A text
// that does not follow the form raises EReadError naming its line.
void FormTextToBinaryEh(const String& Text, const String& RootName, TStream* Output, std::vector<TFormEventEh>& Events);

// Sets each event to the handler Methods gives for its method name; a method it does not
// know (an empty result) or an event the component lacks raises EReadError.
void BindFormEventsEh(TComponent* Root, const std::vector<TFormEventEh>& Events,
                      const std::function<std::any(const String& Method)>& Methods);
