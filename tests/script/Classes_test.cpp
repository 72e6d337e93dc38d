// Scripts reach the base classes and the graphics classes.
#include <gtest/gtest.h>

#include "ScriptTestHelpers.h"

// Each constant is evaluated as a script expression and compared as a 64-bit number, so the sign
// of the colour values counts.
TEST(ClassesForScripts, ConstantsKeepTheirValues) {
  // The cast makes clBtnFace negative: 0xFF00000F read as 32 bits with a sign is -16777201, and
  // that is what a script has to see, not 4278190095. Font styles are bits that scripts combine by
  // adding: fsBold is 1 and fsItalic 2, hence 3.
  const std::pair<const char*, Int64> cases[] = {
      {"fmCreate", 65535},          {"clBtnFace", static_cast<std::int32_t>(0xFF00000Fu)},
      {"clNone", 0x1FFFFFFF},       {"clRed", 0x0000FF},
      {"fsBold + fsItalic", 3},     {"psInsideFrame", 6},
      {"dupError", 2},              {"varString", 256},
  };
  for (const auto& [text, value] : cases) EXPECT_EQ(Eval(text).AsInt64(), value) << text;
}

// Covers indexed properties, sorting and a stream read into a script variable in one script, then
// an error at run time and one at compile time.
TEST(ClassesForScripts, StringListsAndStreams) {
  std::vector<String> shown = RunScript("PascalScript",
                                        "var sl: TStringList; ms: TMemoryStream; buf: String; n: Integer; i: Integer;\r\n"
                                        "begin\r\n"
                                        "  sl := TStringList.Create;\r\n"
                                        "  sl.Add('b'); sl.Add('a');\r\n"
                                        "  sl.Values['key'] := 'x';\r\n"
                                        "  ShowMessage(IntToStr(sl.Count) + ' ' + sl.Names[2] + '=' + sl.Values['key']);\r\n"
                                        "  sl.Sorted := True;\r\n"
                                        "  if sl.Find('b', i) then ShowMessage('found at ' + IntToStr(i));\r\n"
                                        "  ms := TMemoryStream.Create;\r\n"
                                        "  ms.Write('0123456789', 10);\r\n"
                                        "  ms.Position := 6;\r\n"
                                        "  n := ms.Read(buf, 10);\r\n"
                                        "  ShowMessage(IntToStr(n) + ' ' + buf + ' ' + IntToStr(ms.Size));\r\n"
                                        "  ms.Free; sl.Free;\r\n"
                                        "end.");
  // Setting Values['key'] appends "key=x" as the third line, so Count is 3 and Names[2] is "key".
  // Sorting gives a, b, key=x, which puts 'b' at index 1. Reading 10 bytes from position 6 of a
  // 10-byte stream yields the last 4, "6789", and leaves Size at 10.
  EXPECT_EQ(shown, (std::vector<String>{"3 key=x", "found at 1", "4 6789 10"}));
  // sl[0] goes through the list's default property. The list is empty, so index 0 is already out
  // of bounds; the finally part frees the list and the exception still reaches the caller.
  EXPECT_EQ(RunScript("PascalScript", "var sl: TStringList; begin sl := TStringList.Create; try ShowMessage(sl[0]); finally sl.Free; end; end."),
            (std::vector<String>{"raised List index out of bounds (0)"}));
  EXPECT_EQ(RunScript("PascalScript", "var sl: TStringList; begin sl := TStringList.Create; sl.Names[0] := 'x'; end."),
            (std::vector<String>{"error 1:54 Left side cannot be assigned to"}));
}

TEST(ClassesForScripts, XmlTreeFromScripts) {
  std::vector<String> shown = RunScript("JScript",
                                        "var d = TfsXMLDocument.Create;\r\n"
                                        "d.Root.Name = \"report\";\r\n"
                                        "var i = d.Root.Add;\r\n"
                                        "i.Name = \"page\"; i.Text = \"n=\\\"1\\\"\";\r\n"
                                        "ShowMessage(d.Root.FindItem(\"page\").Prop(\"n\") + IntToStr(d.Root.Count));\r\n"
                                        "ShowMessage(d.Root[0].Parent.Name);\r\n"
                                        "d.Free;\r\n");
  // The first text is two values side by side, not the number eleven: Prop("n") reads "1" out of
  // the item's raw attribute text n="1", and the root's Count is 1. The second shows that
  // d.Root[0] reaches the child and that its Parent leads back to the root.
  EXPECT_EQ(shown, (std::vector<String>{"11", "report"}));
}

TEST(ClassesForScripts, GraphicsOnABitmap) {
  std::vector<String> shown = RunScript("PascalScript",
                                        "var b: TBitmap;\r\n"
                                        "begin\r\n"
                                        "  b := TBitmap.Create;\r\n"
                                        "  b.Width := 20; b.Height := 10;\r\n"
                                        "  b.Canvas.Brush.Color := clRed;\r\n"
                                        "  b.Canvas.Pen.Color := clRed;\r\n"
                                        "  b.Canvas.Rectangle(0, 0, 20, 10);\r\n"
                                        "  b.Canvas.Pixels[3, 4] := clBlue;\r\n"
                                        "  b.Canvas.Font.Style := fsBold + fsItalic;\r\n"
                                        "  b.Canvas.Font.Color := clBtnFace;\r\n"
                                        "  ShowMessage(IntToStr(b.Canvas.Pixels[1, 1]) + ' ' + IntToStr(b.Canvas.Pixels[3, 4]));\r\n"
                                        "  ShowMessage(IntToStr(b.Canvas.Font.Style));\r\n"
                                        "  if b.Canvas.Font.Color = clBtnFace then ShowMessage('system colour kept');\r\n"
                                        "  ShowMessage(IntToStr(b.Width) + 'x' + IntToStr(b.Height));\r\n"
                                        "  b.Free;\r\n"
                                        "end.");
  // Colours keep red in the low byte, so clRed reads back as 255 and clBlue as 0xFF0000, which is
  // 16711680. Pen and brush are both red, so the outline and the inside of the rectangle do not
  // differ. Style 3 is bold plus italic.
  EXPECT_EQ(shown, (std::vector<String>{"255 16711680", "3", "system colour kept", "20x10"}));
  // 9 is outside the pen styles, so the assignment raises instead of storing the number; the
  // finally part still frees the pen.
  EXPECT_EQ(RunScript("PascalScript", "var p: TPen; begin p := TPen.Create; try p.Style := 9; finally p.Free; end; end."),
            (std::vector<String>{"raised Invalid property value"}));
}

// A metafile canvas records drawing calls and hands them to its metafile when it is freed. That is
// why c.Free comes before m.Width is read and before the metafile is drawn.
TEST(ClassesForScripts, DrawingIntoAMetafileAndPlayingItBack) {
  std::vector<String> shown = RunScript("PascalScript",
                                        "var m: TMetafile; c: TMetafileCanvas; b: TBitmap;\r\n"
                                        "begin\r\n"
                                        "  m := TMetafile.Create;\r\n"
                                        "  c := TMetafileCanvas.Create(m, 0);\r\n"
                                        "  c.Brush.Color := clRed;\r\n"
                                        "  c.Pen.Color := clRed;\r\n"
                                        "  c.Rectangle(0, 0, 40, 30);\r\n"
                                        "  c.Free;\r\n"
                                        "  ShowMessage(IntToStr(m.Width) + 'x' + IntToStr(m.Height));\r\n"
                                        "  b := TBitmap.Create;\r\n"
                                        "  b.Width := 40; b.Height := 30;\r\n"
                                        "  b.Canvas.Draw(0, 0, m);\r\n"
                                        "  ShowMessage(IntToStr(b.Canvas.Pixels[20, 15]));\r\n"
                                        "  b.Free;\r\n"
                                        "  m.Free;\r\n"
                                        "end.");
  // No size was set on the metafile, so 40x30 comes from the rectangle drawn into it. Pixel (20,
  // 15) is the middle of the played-back rectangle, and 255 is clRed.
  EXPECT_EQ(shown, (std::vector<String>{"40x30", "255"}));
  // Without a metafile there is nothing to record into: nil is refused when the canvas is created.
  EXPECT_EQ(RunScript("PascalScript", "var c: TMetafileCanvas; begin c := TMetafileCanvas.Create(nil, 0); end."),
            (std::vector<String>{"raised Object is not a TMetafile"}));
}

// A graphics class lists its published properties, sorted by name, before the members it
// declares: the designer's script tree and the member lookup see them in that order.
TEST(ClassesForScripts, GraphicsClassesListTheirPropertiesFirst) {
  // The lists are complete: the comparison below covers names and order, so adding, removing or
  // moving a member of one of these classes means changing its row. In TCanvas, for example,
  // Brush, CopyMode, Font and Pen are the sorted properties and Create starts the declared
  // members.
  const struct {
    const char* Class;
    std::vector<String> Members;
  } cases[] = {
      {"TFont", {"Charset", "Color", "Height", "Name", "Pitch", "Size", "Style", "Create"}},
      {"TPen", {"Color", "Mode", "Style", "Width", "Create"}},
      {"TBrush", {"Color", "Style", "Create"}},
      {"TCanvas",
       {"Brush", "CopyMode", "Font", "Pen", "Create", "Draw", "Ellipse", "LineTo", "MoveTo", "Rectangle", "RoundRect",
        "StretchDraw", "TextHeight", "TextOut", "TextWidth", "Pixels"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Class);
    TfsClassVariable* cls = GlobalScriptUnit()->FindClass(c.Class);
    // Ends the whole test, not just this round of the loop, since cls is used right below.
    ASSERT_NE(cls, nullptr);
    std::vector<String> shown;
    for (int i = 0; i < cls->MemberCount(); ++i) shown.push_back(cls->MemberAt(i)->Name);
    EXPECT_EQ(shown, c.Members);
  }
}
