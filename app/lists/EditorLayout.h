// Where the editors put their labelled controls: two columns of rows.
#pragma once

constexpr int ColLeft = 16;
constexpr int LabelWidth = 72;
constexpr int FieldWidth = 250;
constexpr int ColGap = 40;
constexpr int ColRight = ColLeft + LabelWidth + FieldWidth + ColGap;
constexpr int Row(int Index) { return 16 + Index * 30; }
constexpr int WideWidth = ColRight + FieldWidth - ColLeft;
