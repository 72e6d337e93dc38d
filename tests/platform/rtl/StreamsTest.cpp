/*
 * Checks reading, writing, seeking, copying and error reporting on memory, string and file
 * streams. One parameterized suite runs the same cases on the three kinds through a TStream
 * pointer, so a new growable kind only needs another entry in the instantiation. Behaviour that
 * belongs to one kind, such as open modes, the raw memory pointer and atomic file replacement, has
 * separate tests. Files are made in a TempDir, which deletes its folder when it goes out of scope.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>

#include "platform/rtl/Streams.h"

namespace fs = std::filesystem;

namespace {

// A fresh folder under the system's temporary folder, removed afterwards.
class TempDir {
public:
  TempDir() {
    String tmpl = (fs::temp_directory_path() / "travel-streams-XXXXXX").string();
    Path = ::mkdtemp(tmpl.data());
  }
  ~TempDir() { fs::remove_all(Path); }
  String File(const String& name) const { return (fs::path(Path) / name).string(); }
  String Path;
};

// The same behaviour is expected of every stream kind that can grow.
struct StreamKind {
  // This becomes part of the generated test name, so it must be unique and use only letters,
  // digits or underscores that googletest accepts.
  const char* Name;
  std::function<std::unique_ptr<TStream>(const TempDir&)> Make;
};

class GrowableStreamTest : public ::testing::TestWithParam<StreamKind> {
protected:
  // The stream is a local of the test body and is destroyed before this member, so a file stream
  // is closed by the time its folder is removed.
  TempDir Dir;
};

TEST_P(GrowableStreamTest, WriteSeekReadAndSize) {
  auto s = GetParam().Make(Dir);
  s->WriteString("hello, 世界");
  // Sizes are in bytes: "hello, " takes 7 and the two Chinese characters 3 each in UTF-8, giving
  // 13. The 4-byte and 2-byte integers below bring it to 19.
  EXPECT_EQ(s->Size(), 13);
  EXPECT_EQ(s->Position(), 13);
  s->WriteData<std::int32_t>(-2);
  s->WriteData<std::uint16_t>(0x1234);
  EXPECT_EQ(s->Size(), 19);

  EXPECT_EQ(s->Seek(0, soFromBeginning), 0);
  EXPECT_EQ(s->ReadString(5), "hello");
  EXPECT_EQ(s->Seek(2, soFromCurrent), 7);
  EXPECT_EQ(s->ReadString(6), "世界");
  EXPECT_EQ(s->ReadData<std::int32_t>(), -2);
  EXPECT_EQ(s->ReadData<std::uint16_t>(), 0x1234);
  EXPECT_EQ(s->Seek(-6, soFromEnd), 13);

  // Plain Read answers what is there; at the end it answers 0.
  char buf[16];
  // Position 17 of 19 leaves two bytes, so a request for 16 gets 2 and the next one 0, without an
  // exception.
  s->SetPosition(17);
  EXPECT_EQ(s->Read(buf, sizeof buf), 2);
  EXPECT_EQ(s->Read(buf, sizeof buf), 0);

  // Overwriting in the middle keeps the size; SetSize cuts.
  s->SetPosition(0);
  s->WriteString("J");
  EXPECT_EQ(s->Size(), 19);
  s->SetSize(5);
  EXPECT_EQ(s->Size(), 5);
  s->SetPosition(0);
  EXPECT_EQ(s->ReadToEnd(), "Jello");
}

TEST_P(GrowableStreamTest, ReadingPastTheEndRaisesStreamReadError) {
  auto s = GetParam().Make(Dir);
  s->WriteString("abc");
  s->SetPosition(1);
  char buf[8];
  try {
    // From position 1 only two bytes remain. Unlike Read, ReadBuffer treats a short read as an
    // error.
    s->ReadBuffer(buf, 3);
    FAIL() << "no exception";
  } catch (const EReadError& e) {
    EXPECT_EQ(e.Message(), "Stream read error");
  }
  s->SetPosition(3);
  EXPECT_THROW(s->ReadData<std::int32_t>(), EReadError);
  // A length read from a damaged file must not allocate what is not there.
  s->SetPosition(0);
  EXPECT_THROW(s->ReadString(Int64(1) << 40), EReadError);
  EXPECT_THROW(s->ReadString(-1), EReadError);
  EXPECT_THROW(s->Seek(-1, soFromBeginning), EStreamError);
}

TEST_P(GrowableStreamTest, CopyFromWholeStreamAndPart) {
  auto s = GetParam().Make(Dir);
  TStringStream source("0123456789");
  source.SetPosition(7);
  // Count 0 copies the whole source from its start.
  EXPECT_EQ(s->CopyFrom(&source, 0), 10);
  source.SetPosition(2);
  // A non-zero count starts at the source's current position, here 2, so "234" is added after the
  // ten bytes already copied.
  EXPECT_EQ(s->CopyFrom(&source, 3), 3);
  s->SetPosition(0);
  EXPECT_EQ(s->ReadToEnd(), "0123456789234");
  source.SetPosition(8);
  EXPECT_THROW(s->CopyFrom(&source, 5), EReadError);
}

TEST_P(GrowableStreamTest, WritingPastTheEndExtendsWithZeros) {
  auto s = GetParam().Make(Dir);
  s->SetPosition(3);
  s->WriteString("x");
  EXPECT_EQ(s->Size(), 4);
  s->SetPosition(0);
  // The length is given because the text begins with zero bytes, where a plain C string would end
  // at once.
  EXPECT_EQ(s->ReadToEnd(), String("\0\0\0x", 4));
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, GrowableStreamTest,
    ::testing::Values(
        StreamKind{"Memory", [](const TempDir&) { return std::unique_ptr<TStream>(new TMemoryStream); }},
        StreamKind{"String", [](const TempDir&) { return std::unique_ptr<TStream>(new TStringStream); }},
        StreamKind{"File",
                   [](const TempDir& d) { return std::unique_ptr<TStream>(new TFileStream(d.File("f.bin"), fmCreate)); }}),
    [](const auto& info) { return String(info.param.Name); });

TEST(MemoryStreamTest, MemoryClearLoadAndSave) {
  TempDir dir;
  TMemoryStream m;
  m.WriteString("abc");
  EXPECT_EQ(String(static_cast<const char*>(m.Memory()), 3), "abc");
  // The write left the position at 3, the end, yet the whole content is saved: saving does not
  // start from the current position.
  m.SaveToFile(dir.File("m.bin"));

  TMemoryStream n;
  n.LoadFromFile(dir.File("m.bin"));
  EXPECT_EQ(n.Size(), 3);
  EXPECT_EQ(n.Position(), 0);
  EXPECT_EQ(n.ReadToEnd(), "abc");

  n.Clear();
  EXPECT_EQ(n.Size(), 0);
  EXPECT_EQ(n.Position(), 0);
  EXPECT_EQ(n.Memory(), nullptr);

  TStringStream target;
  m.SaveToStream(&target);
  EXPECT_EQ(target.DataString(), "abc");

  // Appending the stream to itself, while growing moves its memory.
  TMemoryStream self;
  self.WriteString("0123456789");
  // Each pass doubles the size, 10 to 320 in five steps. The source pointer lies inside the
  // stream's own buffer, so Write has to keep it usable when growing moves that buffer.
  for (int i = 0; i < 5; ++i) self.Write(self.Memory(), self.Size());
  EXPECT_EQ(self.Size(), 320);
  self.SetPosition(310);
  EXPECT_EQ(self.ReadToEnd(), "0123456789");
}

TEST(FileStreamTest, OpenErrorsNameTheFileAndTheReason) {
  TempDir dir;
  String missing = dir.File("missing.txt");
  try {
    TFileStream f(missing, fmOpenRead);
    FAIL() << "no exception";
  } catch (const EFOpenError& e) {
    EXPECT_EQ(e.Message(), "Cannot open file \"" + missing + "\". No such file or directory");
  }
  String badDir = dir.File("no/such/folder/x.txt");
  try {
    TFileStream f(badDir, fmCreate);
    FAIL() << "no exception";
  } catch (const EFCreateError& e) {
    EXPECT_EQ(e.Message(), "Cannot create file \"" + badDir + "\". No such file or directory");
  }
  // A folder is not a file.
  EXPECT_THROW(TFileStream(dir.Path, fmOpenRead), EFOpenError);
  EXPECT_THROW(ReadFileBytes(missing), EFOpenError);
  EXPECT_THROW(TMemoryStream().LoadFromFile(missing), EFOpenError);
}

TEST(FileStreamTest, ModesReadWriteAndShareFlags) {
  TempDir dir;
  String name = dir.File("data.txt");
  {
    // Each block closes its stream before the next one opens the same file, so no two share modes
    // are held at once.
    TFileStream f(name, fmCreate | fmShareExclusive);
    f.WriteString("first");
    EXPECT_EQ(f.FileName(), name);
  }
  {
    TFileStream f(name, fmOpenReadWrite | fmShareDenyNone);
    // fmOpenReadWrite keeps the existing content, and without this seek the text would not be sure
    // to land after "first".
    f.Seek(0, soFromEnd);
    f.WriteString(" second");
  }
  {
    TFileStream f(name, fmOpenRead | fmShareDenyWrite);
    EXPECT_EQ(f.ReadToEnd(), "first second");
    // A read-only stream cannot write; WriteBuffer says so.
    EXPECT_THROW(f.WriteString("x"), EWriteError);
  }
  {
    // fmCreate empties an existing file.
    TFileStream f(name, fmCreate);
    EXPECT_EQ(f.Size(), 0);
  }
}

TEST(FileStreamTest, AtomicWriteReplacesAndLeavesNoTemporaryFiles) {
  TempDir dir;
  String name = dir.File("cfg.ini");
  WriteFileAtomic(name, String("old"));
  ::chmod(name.c_str(), 0600);
  // The mode was narrowed to 0600 after the first write; the replacement has to carry it over, or
  // a private file could become readable to others.
  WriteFileAtomic(name, String("new contents"));
  EXPECT_EQ(ReadFileBytes(name), "new contents");
  struct stat st {};
  ASSERT_EQ(::stat(name.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  int files = 0;
  // Counting folder entries catches a temporary file left beside the target under whatever name it
  // was given.
  for ([[maybe_unused]] auto& e : fs::directory_iterator(dir.Path)) ++files;
  EXPECT_EQ(files, 1);
  EXPECT_THROW(WriteFileAtomic(dir.File("none/x"), String("x")), EFCreateError);
}

}  // namespace
