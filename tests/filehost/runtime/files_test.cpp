// The host file services: writing, failure detection at close, descriptors,
// access checks and directories.
#include "filehost/runtime/files.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include <gtest/gtest.h>

#include "filehost/project/session.h"
#include "host/runtime.h"

namespace {

namespace fs = std::filesystem;

// Reads in binary, so line ends come back exactly as stored. A file that cannot be opened also
// gives an empty string, so "" alone does not prove that the file exists.
std::string ReadFile(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Gives each test an empty directory of its own and checks afterwards that it closed every
// descriptor it opened. No session is opened here, so these tests see the file services as they
// work without a project.
class Files : public testing::Test {
 protected:
  void SetUp() override {
    const auto* info = testing::UnitTest::GetInstance()->current_test_info();
    dir_ = fs::temp_directory_path() /
           ("pcfgen-files-" + std::to_string(::getpid()) + "-" + info->name());
    // A process that ended early may have left a directory under the same id and test name. Its
    // files would upset the tests that append or check that nothing was created.
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override {
    // EXPECT lets the function go on, so the directory is removed even when a descriptor was left
    // open.
    EXPECT_EQ(filehost::OpenFileCount(), 0u) << "a descriptor was left open";
    fs::remove_all(dir_);
  }
  // Only builds the path; nothing is created.
  ORNUnicodeString PathOf(const char* name) const { return ORNUnicodeString((dir_ / name).string()); }

  // Opens, writes each piece and closes; returns the close result.
  static HRESULT WriteFile(const ORNUnicodeString& path, const char* mode, std::initializer_list<std::string> pieces) {
    ORNFileDescriptor fd = 0;
    const HRESULT open = ORNFOpen(path, mode, &fd);
    // A failed open comes back in place of the close result, so a test that expects S_OK catches
    // both.
    if (FAILED(open)) return open;
    for (const auto& piece : pieces) {
      std::size_t written = 0;
      // Does not stop at a failure, so the descriptor is closed below whatever happens to a piece.
      // A fatal assertion could not be used in any case, as this function returns a value.
      EXPECT_EQ(ORNFWrite(fd, piece.data(), piece.size(), &written), S_OK);
      EXPECT_EQ(written, piece.size());
    }
    // The result of the close is the one that counts: small writes are gathered, and their failure
    // may show only here.
    return ORNFClose(fd);
  }

  fs::path dir_;
};

TEST_F(Files, WritesBytesAsGivenWithoutSession) {
  const auto path = PathOf("out.pcf");
  // The pieces must join with nothing between them, and the empty one must succeed with 0 bytes
  // written. Without a session "\n" stays a single byte.
  ASSERT_EQ(WriteFile(path, "w", {"ISOGEN-FILES ", "x.pcf\n", "", "a\nb"}), S_OK);
  EXPECT_EQ(ReadFile(path.Utf8()), "ISOGEN-FILES x.pcf\na\nb");
}

TEST_F(Files, WriteModeTruncatesAndAppendModeAppends) {
  const auto path = PathOf("log.txt");
  ASSERT_EQ(WriteFile(path, "w", {"first run\n"}), S_OK);
  // The second text is shorter than the first, 7 bytes against 10. Writing over the old one
  // without truncating would leave "second\nun\n".
  ASSERT_EQ(WriteFile(path, "w", {"second\n"}), S_OK);
  ASSERT_EQ(WriteFile(path, "ab", {"more\n"}), S_OK);
  EXPECT_EQ(ReadFile(path.Utf8()), "second\nmore\n");
}

TEST_F(Files, LargeOutputArrivesWhole) {
  std::string line = "    END-POINT 1000.00 2000.50 3.00 50 BW \n";
  std::string all;
  while (all.size() < 300 * 1024) all += line;
  const auto path = PathOf("big.pcf");
  // A small piece followed by one of more than 300,000 bytes. If the first is still being held
  // when the second arrives, it must go out ahead of it, or the comparison of the whole text
  // fails.
  ASSERT_EQ(WriteFile(path, "w", {all.substr(0, 1000), all.substr(1000)}), S_OK);
  EXPECT_EQ(ReadFile(path.Utf8()), all);
}

// Reading back: in pieces of the size asked, then 0 at the end.
TEST_F(Files, ReadModeGivesTheBytesInPiecesThenNothing) {
  const auto path = PathOf("back.txt");
  ASSERT_EQ(WriteFile(path, "w", {"Drawing 1: A.DXF\r\n", "tail"}), S_OK);
  ORNFileDescriptor fd = 0;
  ASSERT_EQ(ORNFOpen(path, "rb", &fd), S_OK);
  std::string text;
  // Smaller than the 22 bytes in the file, so reading takes at least four calls with data, and
  // pieces end in the middle of a line.
  char piece[7];
  std::size_t got = 0;
  // The end of the file is S_OK with 0 bytes, not an error code. A failed read would end the loop
  // too, which is why the whole text is compared afterwards.
  while (ORNFRead(fd, piece, sizeof piece, &got) == S_OK && got > 0) {
    EXPECT_LE(got, sizeof piece);
    text.append(piece, got);
  }
  EXPECT_EQ(got, 0u);
  EXPECT_EQ(text, "Drawing 1: A.DXF\r\ntail");
  // Checked while the descriptor is still open, so the refusal can only come from the null
  // pointers.
  EXPECT_EQ(ORNFRead(fd, nullptr, 1, &got), E_INVALIDARG);
  EXPECT_EQ(ORNFRead(fd, piece, sizeof piece, nullptr), E_INVALIDARG);
  EXPECT_EQ(ORNFClose(fd), S_OK);
  // Closing takes the descriptor by value, so fd still holds the old number, and that number must
  // be dead.
  EXPECT_EQ(ORNFRead(fd, piece, sizeof piece, &got), E_INVALIDARG) << "closed";
  EXPECT_EQ(ORNFOpen(PathOf("missing.txt"), "r", &fd), ORN_E_CANNOT_OPEN_FILE);
}

TEST_F(Files, BadArgumentsAreRefused) {
  ORNFileDescriptor fd = 77;
  const auto path = PathOf("x.txt");
  // A mode starts with r, w or a, and "b" may only follow it. These break that rule: nothing at
  // all, "x" without "w", an unknown letter, two main letters, "b" in front, and "x" after "a".
  for (const char* mode : {"", "x", "wq", "rw", "br", "ax"}) {
    EXPECT_EQ(ORNFOpen(path, mode, &fd), E_INVALIDARG) << "mode \"" << mode << "\"";
  }
  EXPECT_EQ(ORNFOpen(path, nullptr, &fd), E_INVALIDARG);
  EXPECT_EQ(ORNFOpen(path, "w", nullptr), E_INVALIDARG);
  // An embedded NUL would silently open a different, shorter path.
  const std::string with_nul = path.Utf8() + std::string("\0.bak", 5);
  // The length of 5 given above keeps the NUL in the string. Cut at the NUL, the path would be
  // x.txt, which the last check of this test would then find on disk.
  EXPECT_EQ(ORNFOpen(ORNUnicodeString(with_nul), "w", &fd), E_INVALIDARG);
  EXPECT_EQ(fd, 77u) << "the out-value is written only on success";
  EXPECT_FALSE(fs::exists(path.Utf8()));
}

TEST_F(Files, UnopenablePathsGiveCannotOpen) {
  ORNFileDescriptor fd = 0;
  // An empty path counts as one that cannot be opened and not as a bad argument, unlike a path
  // with a NUL in it. A missing parent folder and a path that is itself a directory give the same
  // code.
  EXPECT_EQ(ORNFOpen(ORNUnicodeString(""), "w", &fd), ORN_E_CANNOT_OPEN_FILE);
  EXPECT_EQ(ORNFOpen(PathOf("missing/dir/x.pcf"), "w", &fd), ORN_E_CANNOT_OPEN_FILE);
  EXPECT_EQ(ORNFOpen(ORNUnicodeString(dir_.string()), "w", &fd), ORN_E_CANNOT_OPEN_FILE);
}

TEST_F(Files, InvalidAndClosedDescriptorsAreRefused) {
  const char bytes[] = "x";
  std::size_t written = 0;
  // 0 is not a valid descriptor, so a variable still at its initial 0 is refused.
  EXPECT_EQ(ORNFWrite(0, bytes, 1, &written), E_INVALIDARG);
  EXPECT_EQ(ORNFClose(0), E_INVALIDARG);
  EXPECT_EQ(ORNFClose(123456), E_INVALIDARG);

  ORNFileDescriptor first = 0, second = 0;
  ASSERT_EQ(ORNFOpen(PathOf("a.txt"), "w", &first), S_OK);
  EXPECT_EQ(ORNFWrite(first, nullptr, 1, &written), E_INVALIDARG);
  // A null pointer is accepted when there is nothing to write, and refused above for a single
  // byte.
  EXPECT_EQ(ORNFWrite(first, nullptr, 0, &written), S_OK);
  ASSERT_EQ(ORNFClose(first), S_OK);
  EXPECT_EQ(ORNFWrite(first, bytes, 1, &written), E_INVALIDARG);
  EXPECT_EQ(ORNFClose(first), E_INVALIDARG);
  // A stale descriptor must never reach a file opened later.
  ASSERT_EQ(ORNFOpen(PathOf("b.txt"), "w", &second), S_OK);
  // A number just closed is not handed out again for the next file, unlike a POSIX descriptor,
  // where the lowest free number is reused. This is what makes the stale write below fail and
  // leaves b.txt empty.
  EXPECT_NE(second, first);
  EXPECT_EQ(ORNFWrite(first, bytes, 1, &written), E_INVALIDARG);
  EXPECT_EQ(ORNFClose(second), S_OK);
  EXPECT_EQ(ReadFile(dir_ / "b.txt"), "");
}

TEST_F(Files, FullDeviceIsReportedAtClose) {
  // /dev/full is a Linux device that opens normally and answers each write with "no space left".
  if (!fs::exists("/dev/full")) GTEST_SKIP() << "no /dev/full on this system";
  ORNFileDescriptor fd = 0;
  ASSERT_EQ(ORNFOpen(ORNUnicodeString("/dev/full"), "w", &fd), S_OK);
  std::size_t written = 0;
  // Small writes are gathered, so the device refuses them only when they are flushed.
  EXPECT_EQ(ORNFWrite(fd, "ISOGEN-FILES\n", 13, &written), S_OK);
  // A caller that looks only at its writes would take this output for complete, so the close must
  // be checked as well. The descriptor is released even though the close fails, as TearDown counts
  // none open.
  EXPECT_EQ(ORNFClose(fd), E_FAIL);
  // The message kept for the last failed close has both the path and the system's reason.
  EXPECT_NE(filehost::LastFileCloseError().find("/dev/full"), std::string::npos);
  EXPECT_NE(filehost::LastFileCloseError().find("No space"), std::string::npos) << filehost::LastFileCloseError();
}

TEST_F(Files, FullDeviceFailureIsSticky) {
  if (!fs::exists("/dev/full")) GTEST_SKIP() << "no /dev/full on this system";
  ORNFileDescriptor fd = 0;
  ASSERT_EQ(ORNFOpen(ORNUnicodeString("/dev/full"), "w", &fd), S_OK);
  // 102,400 bytes are too many to be merely gathered, so the device's refusal already shows in the
  // write.
  const std::string block(100 * 1024, 'x');
  std::size_t written = 0;
  EXPECT_EQ(ORNFWrite(fd, block.data(), block.size(), &written), E_FAIL);
  // A single byte would fit among gathered writes, yet it is refused: after one failure the
  // descriptor accepts nothing more. The close fails too, so a caller that checks only there still
  // learns of it.
  EXPECT_EQ(ORNFWrite(fd, "y", 1, &written), E_FAIL);
  EXPECT_EQ(ORNFClose(fd), E_FAIL);
}

// Runs the same services with a project open. They take no session argument, so the line ends and
// injected failures of the open session apply to them without being passed in.
class FilesInSession : public Files {
 protected:
  void SetUp() override {
    Files::SetUp();
    Open("lf");
  }
  void Open(const char* project) {
    // Drops the old session before the new one is opened. Assignment alone would destroy it only
    // after the new one existed, and two would be open at once.
    session_.reset();
    filehost::LoadErrors errors;
    session_ = filehost::Session::Open(std::string(PCFGEN_FIXTURES "/pcf/") + project, errors);
    // A failure here leaves only this function, not the test that called it. The check for an
    // empty list keeps errors[0] from being read when there is none.
    ASSERT_TRUE(session_) << (errors.empty() ? "" : errors[0].Render());
  }
  void TearDown() override {
    // Undone in the reverse order of SetUp: the session goes first, then the base class counts
    // descriptors and removes the directory.
    session_.reset();
    Files::TearDown();
  }
  std::unique_ptr<filehost::Session> session_;
};

TEST_F(FilesInSession, InjectedReadFailure) {
  const auto path = PathOf("in.txt");
  ASSERT_EQ(WriteFile(path, "w", {"text"}), S_OK);
  // Affects reads alone: the open before and the close after the failed read must both succeed.
  session_->GetFaults().FailOperation("ORNFRead");
  ORNFileDescriptor fd = 0;
  ASSERT_EQ(ORNFOpen(path, "r", &fd), S_OK);
  char piece[8];
  // Starts at 99 so that the 0 checked below must have been written by the failed call. ORNFWrite
  // does the opposite and leaves its out-value alone on failure.
  std::size_t got = 99;
  EXPECT_EQ(ORNFRead(fd, piece, sizeof piece, &got), E_FAIL);
  EXPECT_EQ(got, 0u);
  EXPECT_EQ(ORNFClose(fd), S_OK);
}

TEST_F(FilesInSession, InjectedWriteFailureIsStickyAndKeepsEarlierBytes) {
  // The 1 lets one write through before the failure: "kept" succeeds and the first "lost" fails.
  // The second "lost" must fail as well, because the descriptor stays failed.
  session_->GetFaults().FailOperation("ORNFWrite", 1);
  const auto path = PathOf("out.pcf");
  ORNFileDescriptor fd = 0;
  ASSERT_EQ(ORNFOpen(path, "w", &fd), S_OK);
  std::size_t written = 0;
  EXPECT_EQ(ORNFWrite(fd, "kept\n", 5, &written), S_OK);
  written = 99;
  EXPECT_EQ(ORNFWrite(fd, "lost\n", 5, &written), E_FAIL);
  EXPECT_EQ(written, 99u);
  EXPECT_EQ(ORNFWrite(fd, "lost\n", 5, &written), E_FAIL);
  EXPECT_EQ(ORNFClose(fd), E_FAIL);
  EXPECT_NE(filehost::LastFileCloseError().find("out.pcf"), std::string::npos);
  // A failed close does not throw away what was accepted before: the earlier 5 bytes still reach
  // the file.
  EXPECT_EQ(ReadFile(path.Utf8()), "kept\n");
}

TEST_F(FilesInSession, RefusedOpenCreatesNothing) {
  // The word is looked for within the path: refused.pcf is turned down while other.pcf opens. The
  // refusal must come before the system creates the file.
  session_->GetFaults().FailFileOpen("refused");
  ORNFileDescriptor fd = 0;
  EXPECT_EQ(ORNFOpen(PathOf("refused.pcf"), "w", &fd), ORN_E_CANNOT_OPEN_FILE);
  EXPECT_FALSE(fs::exists(dir_ / "refused.pcf"));
  EXPECT_EQ(WriteFile(PathOf("other.pcf"), "w", {"ok"}), S_OK);
}

TEST_F(FilesInSession, CrLfProjectTranslatesEveryLineEnd) {
  // Replaces the session that SetUp opened on the "lf" project.
  Open("crlf");
  const auto path = PathOf("crlf.pcf");
  // Covers a line end at the end of a piece, alone in a piece and in the middle of one. "tail" has
  // none and gets none added.
  ASSERT_EQ(WriteFile(path, "w", {"ISOGEN-FILES x.pcf\n", "\n", "a\nb\n", "tail"}), S_OK);
  EXPECT_EQ(ReadFile(path.Utf8()), "ISOGEN-FILES x.pcf\r\n\r\na\r\nb\r\ntail");
  ASSERT_EQ(WriteFile(path, "wb", {"a\nb\n"}), S_OK);
  EXPECT_EQ(ReadFile(path.Utf8()), "a\nb\n") << "\"b\" writes the bytes as given";
  // Back on the first project, the same mode "w" no longer translates: the open project decides,
  // not what an earlier one had set.
  Open("lf");
  ASSERT_EQ(WriteFile(path, "w", {"a\nb\n"}), S_OK);
  EXPECT_EQ(ReadFile(path.Utf8()), "a\nb\n");
}

// The rename and remove that finish an output never put a file in place of
// a device, a folder or a link, nor remove one.
TEST_F(Files, RenameAndRemoveTouchOnlyRegularFiles) {
  ASSERT_EQ(WriteFile(PathOf("a.part"), "w", {"new\n"}), S_OK);
  ASSERT_EQ(WriteFile(PathOf("a.pcf"), "w", {"old\n"}), S_OK);
  // The target exists and is a regular file, so it is replaced and the old text is gone.
  EXPECT_EQ(ORNFRename(PathOf("a.part"), PathOf("a.pcf")), S_OK);
  EXPECT_EQ(ReadFile(dir_ / "a.pcf"), "new\n");
  EXPECT_FALSE(fs::exists(dir_ / "a.part"));

  // The link leads to a regular file, so the checks below hold only if the link itself is examined
  // and not what it points to.
  fs::create_symlink(dir_ / "a.pcf", dir_ / "link.pcf");
  fs::create_directory(dir_ / "folder.pcf");
  ASSERT_EQ(WriteFile(PathOf("b.part"), "w", {"b\n"}), S_OK);
  for (const char* special : {"link.pcf", "folder.pcf"}) {
    SCOPED_TRACE(special);
    EXPECT_TRUE(ORNFIsSpecialFile(PathOf(special)));
    EXPECT_EQ(ORNFRename(PathOf("b.part"), PathOf(special)), E_FAIL);
    EXPECT_EQ(ORNFRemove(PathOf(special)), E_FAIL);
  }
  EXPECT_TRUE(fs::is_symlink(dir_ / "link.pcf"));
  EXPECT_TRUE(fs::is_directory(dir_ / "folder.pcf"));
  // The source of both refused renames is still there, untouched.
  EXPECT_EQ(ReadFile(dir_ / "b.part"), "b\n");
  if (fs::exists("/dev/null")) {
    EXPECT_TRUE(ORNFIsSpecialFile("/dev/null"));
  }
  EXPECT_FALSE(ORNFIsSpecialFile(PathOf("a.pcf")));
  // A name that does not exist is not special, or no output could be renamed to a new name.
  EXPECT_FALSE(ORNFIsSpecialFile(PathOf("missing.pcf")));

  EXPECT_EQ(ORNFRemove(PathOf("a.pcf")), S_OK);
  EXPECT_FALSE(fs::exists(dir_ / "a.pcf"));
  EXPECT_EQ(ORNFRemove(PathOf("a.pcf")), S_OK) << "nothing of that name is no failure";
  // A missing source is a failure of the rename, while an empty or NUL-holding name is refused as
  // an argument before the file system is asked.
  EXPECT_EQ(ORNFRename(PathOf("missing.part"), PathOf("c.pcf")), E_FAIL);
  EXPECT_EQ(ORNFRename(ORNUnicodeString(), PathOf("c.pcf")), E_INVALIDARG);
  EXPECT_EQ(ORNFRemove(ORNUnicodeString(std::string("a\0b", 3))), E_INVALIDARG);
}

// A name reserved with "wx" is held by its descriptor: a second writer, here
// or in another process, is told it is in use; once the first lets go, the
// file it left is taken over and emptied. A link or a FIFO of the name is
// never written through.
TEST_F(Files, AReservedNameIsHeldUntilItsDescriptorCloses) {
  const auto path = PathOf("L-1.pcf.part");
  ORNFileDescriptor held = 0, second = 0;
  ASSERT_EQ(ORNFOpen(path, "wx", &held), S_OK);
  std::size_t written = 0;
  ASSERT_EQ(ORNFWrite(held, "first\n", 6, &written), S_OK);
  // The name is refused within the same process too, with a code of its own, so a caller can tell
  // "in use" from "cannot be opened".
  EXPECT_EQ(ORNFOpen(path, "wx", &second), ORN_E_FILE_IN_USE);
  // Another process asks the same of the system: flock on the file.
  const std::string other = "flock -n '" + path.Utf8() + "' true";
  // With -n the command gives up at once when the lock is taken, where it would otherwise wait for
  // it and hang the test.
  EXPECT_NE(std::system(other.c_str()), 0) << "another process sees the name held";
  ASSERT_EQ(ORNFClose(held), S_OK);
  EXPECT_EQ(ReadFile(path.Utf8()), "first\n");

  // "b" may stand between "w" and "x". The file still holds "first\n" from the earlier writer, and
  // the read below finds it empty before anything new is written, so the open itself empties it.
  ASSERT_EQ(ORNFOpen(path, "wbx", &second), S_OK) << "left by a writer that ended: taken over";
  EXPECT_EQ(ReadFile(path.Utf8()), "");
  ASSERT_EQ(ORNFClose(second), S_OK);

  fs::create_symlink(dir_ / "victim.txt", dir_ / "link.part");
  std::ofstream(dir_ / "victim.txt") << "keep\n";
  EXPECT_EQ(ORNFOpen(PathOf("link.part"), "wx", &second), ORN_E_CANNOT_OPEN_FILE);
  // Neither written nor emptied through the link: truncating on the way to the refusal would
  // already have lost this text.
  EXPECT_EQ(ReadFile(dir_ / "victim.txt"), "keep\n");
  ASSERT_EQ(::mkfifo((dir_ / "fifo.part").c_str(), 0600), 0);
  EXPECT_EQ(ORNFOpen(PathOf("fifo.part"), "wx", &second), ORN_E_CANNOT_OPEN_FILE);
  EXPECT_EQ(ORNFOpen(PathOf("missing/dir.part"), "wx", &second), ORN_E_CANNOT_OPEN_FILE);
  (void)filehost::TakeReservedOutputs();
}

// A FIFO no one reads is refused at once rather than waited on.
TEST_F(Files, AFifoWithoutAReaderIsRefusedNotWaitedOn) {
  // Opening a FIFO for writing normally blocks until someone reads it, so a plain open would hang
  // here.
  ASSERT_EQ(::mkfifo((dir_ / "out.pcf").c_str(), 0600), 0);
  ORNFileDescriptor fd = 0;
  EXPECT_EQ(ORNFOpen(PathOf("out.pcf"), "w", &fd), ORN_E_CANNOT_OPEN_FILE);
}

// The command line names the outputs its own run reserved and what became
// of each: renamed into place, taken back, removed, or left.
TEST_F(Files, ReservedOutputsSayWhatBecameOfThem) {
  (void)filehost::TakeReservedOutputs();
  // The record of reserved outputs is shared by the whole process. It was emptied on the line
  // above so that names reserved by earlier tests do not count among the three below.
  ORNFileDescriptor a = 0, b = 0, c = 0;
  ASSERT_EQ(ORNFOpen(PathOf("a.part"), "wx", &a), S_OK);
  ASSERT_EQ(ORNFOpen(PathOf("b.part"), "wx", &b), S_OK);
  ASSERT_EQ(ORNFOpen(PathOf("c.part"), "wx", &c), S_OK);
  // The rename and the remove happen while the descriptors are still open; the closes afterwards
  // must succeed all the same.
  EXPECT_EQ(ORNFRename(PathOf("a.part"), PathOf("a.pcf")), S_OK);
  EXPECT_EQ(ORNFRemove(PathOf("b.part")), S_OK);
  for (const ORNFileDescriptor fd : {a, b, c}) EXPECT_EQ(ORNFClose(fd), S_OK);
  const std::vector<filehost::ReservedOutput> outputs = filehost::TakeReservedOutputs();
  // Must be fatal, as the lines below index the list. It follows the order in which the names were
  // reserved: a, b, c.
  ASSERT_EQ(outputs.size(), 3u);
  EXPECT_EQ(outputs[0].path, PathOf("a.part").Utf8());
  EXPECT_EQ(outputs[0].finished, PathOf("a.pcf").Utf8());
  EXPECT_TRUE(outputs[1].removed);
  // c was neither renamed nor removed, so it has no final name and no removed flag: it was left
  // under its reserved name.
  EXPECT_TRUE(outputs[2].finished.empty());
  EXPECT_FALSE(outputs[2].removed);
  // Taking the list also empties it, so each output is reported once.
  EXPECT_TRUE(filehost::TakeReservedOutputs().empty());
}

TEST_F(Files, AccessChecks) {
  std::ofstream(dir_ / "present.txt") << "x";
  const std::string present = (dir_ / "present.txt").string();
  const std::string missing = (dir_ / "missing.txt").string();
  struct Case {
    const std::string* path;
    int mode;
    bool accessible;
  } cases[] = {
      {&present, 0, true}, {&present, 4, true}, {&present, 6, true},
      {&missing, 0, false}, {&missing, 4, false}, {&missing, 6, false},
      {&present, 1, false},  // not a mode the host knows
  };
  for (const auto& c : cases) {
    // The two functions signal success differently: this one with exactly 0, the other with any
    // value that is not negative. Hence the two different comparisons below.
    const int a = ORNFileAccess(c.path->c_str(), c.mode);
    const int u = ORNFileAccessU(ORNUnicodeString(*c.path), c.mode, 0);
    EXPECT_EQ(a == 0, c.accessible) << *c.path << " mode " << c.mode;
    EXPECT_EQ(u >= 0, c.accessible) << *c.path << " mode " << c.mode;
  }
  EXPECT_NE(ORNFileAccess(nullptr, 0), 0);
  EXPECT_NE(ORNFileAccess("", 0), 0);
  EXPECT_LT(ORNFileAccessU(ORNUnicodeString(""), 0, 0), 0);
  // A directory passes the check like a file does.
  EXPECT_EQ(ORNFileAccess(dir_.string().c_str(), 6), 0);
}

TEST_F(Files, CreateDirectory) {
  const auto sub = PathOf("INPUTS");
  EXPECT_EQ(ORNCreateDirectory(sub), S_OK);
  EXPECT_TRUE(fs::is_directory(sub.Utf8()));
  EXPECT_EQ(ORNCreateDirectory(sub), S_OK) << "an existing directory is fine";
  std::ofstream(dir_ / "plain") << "x";
  // Only an existing directory counts as success; a plain file of that name is a failure.
  EXPECT_EQ(ORNCreateDirectory(PathOf("plain")), E_FAIL);
  // Creates one level only: missing parents are not made along the way.
  EXPECT_EQ(ORNCreateDirectory(PathOf("no/such/parent")), E_FAIL);
  EXPECT_EQ(ORNCreateDirectory(ORNUnicodeString("")), E_INVALIDARG);
}

}  // namespace
