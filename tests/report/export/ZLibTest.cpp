/*
 * Runs data through the deflate code and checks the result against plain zlib, so the output is
 * held to the standard format and not to a reader of its own. The tests write into a string
 * stream, either in one call through frxDeflateStream or piece by piece through
 * TZCompressionStream, and where content matters they inflate the target again with Inflate. The
 * rest covers seeking, progress calls, writing after Finish and the error texts.
 */
#include <gtest/gtest.h>
#include <zlib.h>

#include <random>

#include "report/export/ZLib.h"

namespace {

String Inflate(const String& z) {
  z_stream s{};
  EXPECT_EQ(inflateInit(&s), Z_OK);
  String out;
  char buf[4096];
  s.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(z.data()));
  s.avail_in = static_cast<uInt>(z.size());
  int rc;
  do {
    s.next_out = reinterpret_cast<Bytef*>(buf);
    s.avail_out = sizeof buf;
    // Output is appended before rc is tested, because the call that returns Z_STREAM_END can still
    // deliver bytes. Truncated input ends the loop with Z_BUF_ERROR, which the check below
    // reports.
    rc = inflate(&s, Z_NO_FLUSH);
    out.append(buf, sizeof buf - s.avail_out);
  } while (rc == Z_OK);
  EXPECT_EQ(rc, Z_STREAM_END) << "the deflated data is not one complete zlib stream";
  EXPECT_EQ(s.avail_in, 0u) << "bytes after the end of the zlib stream";
  inflateEnd(&s);
  return out;
}

String RandomBytes(std::size_t n) {
  // The fixed seed gives the same bytes on every run, so a failure can be repeated.
  std::mt19937 rng(42);
  String s(n, '\0');
  for (auto& c : s) c = static_cast<char>(rng());
  return s;
}

TEST(ZLibTest, RoundTripsThroughStandardZlib) {
  String text;
  for (int i = 0; i < 20000; ++i) text += "旅行社 tour " + std::to_string(i % 97) + "\n";
  struct Case {
    const char* name;
    String data;
    TZCompressionLevel level;
  } cases[] = {
      {"empty", "", zcMax},
      {"small", "hello", zcDefault},
      {"large text", text, zcMax},
      {"incompressible", RandomBytes(300000), zcFastest},
      {"stored", RandomBytes(70000), zcNone},
  };
  for (const auto& c : cases) {
    TStringStream source(c.data), target;
    frxDeflateStream(&source, &target, c.level);
    EXPECT_EQ(Inflate(target.DataString()), c.data) << c.name;
  }
}

TEST(ZLibTest, HigherLevelsCompressText) {
  String text;
  for (int i = 0; i < 5000; ++i) text += "abcabcabc 123 ";
  TStringStream source(text), none, max;
  frxDeflateStream(&source, &none, zcNone);
  frxDeflateStream(&source, &max, zcMax);
  // Stored blocks add headers to the 70,000 bytes of text, so the output must be larger than the
  // input.
  EXPECT_GT(none.DataString().size(), text.size());
  // Less than a twentieth: under 3,500 bytes.
  EXPECT_LT(max.DataString().size() * 20, text.size());
}

TEST(ZLibTest, PositionIsTheUncompressedCountAndOtherSeeksAndReadsRaise) {
  TStringStream target;
  TZCompressionStream z(&target, zcDefault);
  z.WriteString("12345");
  z.WriteString("678");
  // 5 + 3 bytes written, however few have reached the target so far.
  EXPECT_EQ(z.Seek(0, soCurrent), 8);
  char buf[4];
  for (auto op : {0, 1, 2}) {
    try {
      if (op == 0) z.Read(buf, 4);
      if (op == 1) z.Seek(1, soCurrent);
      if (op == 2) z.Seek(0, soBeginning);
      // Reached only when the operation returned normally.
      ADD_FAILURE() << "operation " << op << " did not raise";
    } catch (const EZCompressionError& e) {
      EXPECT_EQ(e.Message(), "Invalid ZStream operation!");
    }
  }
}

TEST(ZLibTest, OutputStaysInPlaceWhenTheTargetIsMovedBetweenWrites) {
  String data = RandomBytes(200000);  // more than the 64 KB buffer
  TStringStream target;
  target.WriteString("HEADER");
  {
    TZCompressionStream z(&target, zcFastest);
    z.WriteBuffer(data.data(), 100000);
    // Positions 0 and 2 both lie inside the six header bytes, so output written at the target's
    // current position would overwrite HEADER.
    target.SetPosition(0);  // somebody else moves the target
    z.WriteBuffer(data.data() + 100000, 100000);
    target.SetPosition(2);
    z.Finish();
  }
  ASSERT_EQ(target.DataString().substr(0, 6), "HEADER");
  EXPECT_EQ(Inflate(target.DataString().substr(6)), data);
}

TEST(ZLibTest, ProgressIsReportedPerFullBuffer) {
  String data = RandomBytes(300000);
  TStringStream target;
  int calls = 0;
  TZCompressionStream z(&target, zcNone);
  z.OnProgress = [&](TObject* sender) {
    EXPECT_EQ(sender, &z);
    ++calls;
  };
  z.WriteBuffer(data.data(), static_cast<Int64>(data.size()));
  // Counted before Finish, so whatever Finish flushes cannot help reach the four.
  EXPECT_GE(calls, 4);  // 300,000 stored bytes fill the 64 KB buffer at least four times
  z.Finish();
  EXPECT_THROW(z.WriteString("x"), EZCompressionError);
}

TEST(ZLibTest, ErrorTexts) {
  struct Case {
    int code;
    const char* text;
  } cases[] = {{2, "need dictionary"}, {1, "stream end"},   {0, ""},
               {-1, "file error"},     {-2, "stream error"}, {-3, "data error"},
               {-4, "insufficient memory"}, {-5, "buffer error"}, {-6, "incompatible version"}};
  for (const auto& c : cases) EXPECT_STREQ(ZLibErrorText(c.code), c.text);
}

}  // namespace
