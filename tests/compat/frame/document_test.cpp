// Documents: the archive's formats, opening that fails whole on a short or absurd file, saving
// that never harms the old file, the save prompt's three answers and the recent-file list.
#include <filesystem>
#include <string>
#include <vector>

#include "frame_test_support.h"

namespace {

using frametest::FrameTest;
using frametest::ReadBytes;
using frametest::WriteBytes;

// A document of records: a count, then per record an int, a double and a text.
class RecordDoc : public CDocument {
  DECLARE_DYNCREATE(RecordDoc)

 public:
  struct Record {
    LONG number = 0;
    double value = 0;
    CString name;
  };
  std::vector<Record> records;
  int throwAfter = -1;  // storing throws after this many records (-1: never)

  void Serialize(CArchive& ar) override {
    if (ar.IsStoring()) {
      ar << static_cast<DWORD>(records.size());
      int written = 0;
      for (const Record& r : records) {
        if (written++ == throwAfter) AfxThrowFileException(CFileException::diskFull);
        ar << r.number << r.value << r.name;
      }
    } else {
      // Each record takes at least 4 + 8 + 1 bytes.
      DWORD count = ar.ReadCount(13);
      for (DWORD i = 0; i < count; ++i) {
        Record r;
        ar >> r.number >> r.value >> r.name;
        records.push_back(r);
      }
    }
  }
  void DeleteContents() override { records.clear(); }
};
IMPLEMENT_DYNCREATE(RecordDoc, CDocument)

class DocumentTest : public FrameTest {
 protected:
  std::string Path(const char* name) { return root_->Join(name); }

  // A document not owned by any template, deleted by the test.
  std::unique_ptr<RecordDoc> MakeDoc(int records) {
    auto doc = std::make_unique<RecordDoc>();
    doc->m_bAutoDelete = FALSE;
    for (int i = 0; i < records; ++i) {
      RecordDoc::Record r;
      r.number = 100 + i;
      r.value = 0.5 * i;
      r.name = i % 2 ? "站点" : "Feeder";
      doc->records.push_back(r);
    }
    return doc;
  }
};

TEST_F(DocumentTest, ArchiveRoundTripKeepsEveryTypeLittleEndian) {
  CMemFile memory;
  {
    CArchive out(&memory, CArchive::store);
    EXPECT_TRUE(out.IsStoring());
    out << static_cast<BYTE>(0xAB) << static_cast<WORD>(0x1234) << static_cast<LONG>(-2) << static_cast<DWORD>(7)
        << 1.5f << -2.25 << static_cast<short>(-3) << static_cast<LONGLONG>(-1) << CString("电力") << true;
    const char raw[3] = {'x', 'y', 'z'};
    out.Write(raw, 3);
    out.Close();
  }
  const std::vector<BYTE>& bytes = memory.Data();
  ASSERT_GE(bytes.size(), 7u);
  EXPECT_EQ(bytes[0], 0xAB);
  EXPECT_EQ(bytes[1], 0x34);  // low byte first
  EXPECT_EQ(bytes[2], 0x12);
  EXPECT_EQ(bytes[3], 0xFE);

  memory.SeekToBegin();
  CArchive in(&memory, CArchive::load);
  EXPECT_TRUE(in.IsLoading());
  BYTE b = 0;
  WORD w = 0;
  LONG l = 0;
  DWORD d = 0;
  float f = 0;
  double g = 0;
  short s = 0;
  LONGLONG ll = 0;
  CString text;
  bool flag = false;
  in >> b >> w >> l >> d >> f >> g >> s >> ll >> text >> flag;
  EXPECT_EQ(b, 0xAB);
  EXPECT_EQ(w, 0x1234);
  EXPECT_EQ(l, -2);
  EXPECT_EQ(d, 7u);
  EXPECT_EQ(f, 1.5f);
  EXPECT_EQ(g, -2.25);
  EXPECT_EQ(s, -3);
  EXPECT_EQ(ll, -1);
  EXPECT_STREQ(text, "电力");
  EXPECT_TRUE(flag);
  char raw[4] = {};
  EXPECT_EQ(in.Read(raw, 4), 3u);  // Read gives what is there
  EXPECT_STREQ(raw, "xyz");
  // A value read past the end throws instead of giving half a value.
  bool threw = false;
  try {
    in >> l;
  } catch (CArchiveException* e) {
    threw = true;
    EXPECT_EQ(e->m_cause, CArchiveException::endOfFile);
    e->Delete();
  }
  EXPECT_TRUE(threw);
}

TEST_F(DocumentTest, FilesOpenSeekGrowAndReportWhyTheyFail) {
  std::string path = Path("数据.bin");
  {
    CFile file(path.c_str(), CFile::modeCreate | CFile::modeWrite);
    file.Write("abcdef", 6);
    file.Close();
  }
  {
    // Opening without truncating keeps the bytes, and writes go where the position is.
    CFile file;
    ASSERT_TRUE(file.Open(path.c_str(), CFile::modeCreate | CFile::modeNoTruncate | CFile::modeReadWrite));
    EXPECT_EQ(file.GetLength(), 6u);
    file.Seek(2, CFile::begin);
    file.Write("XY", 2);
    EXPECT_EQ(file.GetPosition(), 4u);
    file.SeekToEnd();
    file.Write("!", 1);
    file.Close();
  }
  // The GBK name is a UTF-8 name on disk.
  EXPECT_EQ(ReadBytes(compat::ResolvePath(path)), "abXYef!");
  CFile::Rename(path.c_str(), Path("b.bin").c_str());
  EXPECT_EQ(ReadBytes(Path("b.bin")), "abXYef!");
  CFile::Remove(Path("b.bin").c_str());

  struct Case {
    std::string path;
    int cause;
  };
  const Case cases[] = {{Path("missing.bin"), CFileException::fileNotFound},
                        {Path("no-folder/x.bin"), CFileException::fileNotFound},
                        {root_->Path(), CFileException::accessDenied}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    CFile file;
    CFileException error;
    EXPECT_FALSE(file.Open(c.path.c_str(), CFile::modeRead, &error));
    EXPECT_EQ(error.m_cause, c.cause);
    char text[256] = {};
    EXPECT_TRUE(error.GetErrorMessage(text, sizeof text));
    EXPECT_NE(std::string(text).find(c.path), std::string::npos);
  }
  bool threw = false;
  try {
    CFile file(Path("missing.bin").c_str(), CFile::modeRead);
  } catch (CFileException* e) {
    threw = e->m_cause == CFileException::fileNotFound;
    e->Delete();
  }
  EXPECT_TRUE(threw);
}

TEST_F(DocumentTest, SaveThenOpenGivesTheSameRecordsThroughTheFile) {
  auto doc = MakeDoc(3);
  std::string path = Path("plan.prj");
  ASSERT_TRUE(doc->OnSaveDocument(path.c_str()));
  EXPECT_FALSE(doc->IsModified());

  auto loaded = MakeDoc(0);
  ASSERT_TRUE(loaded->OnOpenDocument(path.c_str()));
  ASSERT_EQ(loaded->records.size(), 3u);
  EXPECT_EQ(loaded->records[2].number, 102);
  EXPECT_EQ(loaded->records[2].value, 1.0);
  EXPECT_STREQ(loaded->records[1].name, "站点");
  EXPECT_FALSE(loaded->IsModified());
  EXPECT_TRUE(compat::modal::ShownMessageBoxes().empty());

  // CFile reports what it holds.
  CFile file;
  ASSERT_TRUE(file.Open(path.c_str(), CFile::modeRead));
  EXPECT_EQ(file.GetLength(), ReadBytes(path).size());
  CFileStatus status;
  EXPECT_TRUE(file.GetStatus(status));
  EXPECT_EQ(status.m_size, file.GetLength());
  EXPECT_EQ(file.Seek(4, CFile::begin), 4u);
  LONG first = 0;
  EXPECT_EQ(file.Read(&first, 4), 4u);
  EXPECT_EQ(first, 100);
}

TEST_F(DocumentTest, ShortOrAbsurdFilesFailTheOpenWithAMessageAndLeaveNothing) {
  auto doc = MakeDoc(2);
  std::string path = Path("plan.prj");
  ASSERT_TRUE(doc->OnSaveDocument(path.c_str()));
  std::string whole = ReadBytes(path);

  struct Case {
    const char* what;
    std::string bytes;
  };
  std::string absurd = whole;
  absurd[0] = '\xFF';  // a count of 255 records in a file that holds two
  absurd[1] = '\xFF';
  absurd[2] = '\xFF';
  absurd[3] = '\x7F';
  const Case cases[] = {
      {"cut inside the count", whole.substr(0, 2)},
      {"cut inside the second record", whole.substr(0, whole.size() - 3)},
      {"a count far beyond the file", absurd},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    WriteBytes(path, c.bytes);
    compat::modal::ClearShownMessageBoxes();
    auto loaded = MakeDoc(1);
    EXPECT_FALSE(loaded->OnOpenDocument(path.c_str()));
    EXPECT_TRUE(loaded->records.empty());  // nothing half-read stays
    auto shown = compat::modal::ShownMessageBoxes();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_NE(shown[0].text.find("打开文档失败"), std::string::npos) << shown[0].text;
    EXPECT_EQ(ReadBytes(path), c.bytes);  // opening never writes
  }
  // A missing file fails the same way.
  compat::modal::ClearShownMessageBoxes();
  auto missing = MakeDoc(0);
  EXPECT_FALSE(missing->OnOpenDocument(Path("nothing.prj").c_str()));
  EXPECT_EQ(compat::modal::ShownMessageBoxes().size(), 1u);
}

TEST_F(DocumentTest, ASaveThatThrowsHalfWayLeavesTheOldFileByteForByte) {
  auto doc = MakeDoc(4);
  std::string path = Path("plan.prj");
  ASSERT_TRUE(doc->OnSaveDocument(path.c_str()));
  std::string before = ReadBytes(path);

  doc->records[0].number = 999;
  doc->SetModifiedFlag(TRUE);
  doc->throwAfter = 2;
  EXPECT_FALSE(doc->DoSave(path.c_str()));
  EXPECT_EQ(ReadBytes(path), before);
  EXPECT_TRUE(doc->IsModified());  // the changes are still unsaved
  auto shown = compat::modal::ShownMessageBoxes();
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_NE(shown[0].text.find("保存文档失败"), std::string::npos);
  // No temporary file is left beside it.
  int files = 0;
  for (const auto& entry : std::filesystem::directory_iterator(root_->Path())) {
    static_cast<void>(entry);
    ++files;
  }
  EXPECT_EQ(files, 1);

  // A folder that cannot be written fails too, and keeps the file.
  doc->throwAfter = -1;
  std::filesystem::permissions(root_->Path(), std::filesystem::perms::owner_write, std::filesystem::perm_options::remove);
  bool canStillWrite = access(root_->Path().c_str(), W_OK) == 0;  // root ignores permissions
  if (!canStillWrite) {
    EXPECT_FALSE(doc->DoSave(path.c_str()));
    EXPECT_EQ(ReadBytes(path), before);
  }
  std::filesystem::permissions(root_->Path(), std::filesystem::perms::owner_write, std::filesystem::perm_options::add);
}

TEST_F(DocumentTest, SaveModifiedAnswersYesNoAndCancel) {
  struct Case {
    int answer;
    BOOL result;
    bool saved;
  };
  const Case cases[] = {{IDYES, TRUE, true}, {IDNO, TRUE, false}, {IDCANCEL, FALSE, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.answer);
    std::string path = Path("answer.prj");
    WriteBytes(path, "old");
    auto doc = MakeDoc(1);
    doc->SetPathName(path.c_str(), FALSE);
    EXPECT_STREQ(doc->GetTitle(), "answer.prj");
    doc->SetModifiedFlag(TRUE);
    compat::modal::ClearShownMessageBoxes();
    compat::modal::QueueAnswer(c.answer);
    EXPECT_EQ(doc->SaveModified(), c.result);
    auto shown = compat::modal::ShownMessageBoxes();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_NE(shown[0].text.find("是否保存对"), std::string::npos);
    EXPECT_NE(shown[0].text.find("answer.prj"), std::string::npos);
    EXPECT_EQ(shown[0].type & 0x0F, static_cast<UINT>(MB_YESNOCANCEL));
    EXPECT_EQ(ReadBytes(path) != "old", c.saved);
  }
  // An unmodified document is not asked about.
  auto clean = MakeDoc(1);
  compat::modal::ClearShownMessageBoxes();
  EXPECT_TRUE(clean->SaveModified());
  EXPECT_TRUE(compat::modal::ShownMessageBoxes().empty());
}

TEST_F(DocumentTest, DoSaveWithoutAPathAsksForOneAndTakesIt) {
  auto doc = MakeDoc(1);
  doc->SetTitle("新工程");
  std::string chosen = Path("chosen.prj");
  compat::modal::QueueAnswer(IDOK, chosen);
  ASSERT_TRUE(doc->DoSave(nullptr));
  // The dialog gives a system path; it names the chosen file.
  EXPECT_EQ(compat::ResolvePath(static_cast<LPCSTR>(doc->GetPathName())), chosen);
  EXPECT_STREQ(doc->GetTitle(), "chosen.prj");
  EXPECT_FALSE(ReadBytes(chosen).empty());

  // Cancelling the dialog saves nothing.
  auto other = MakeDoc(1);
  compat::modal::QueueAnswer(IDCANCEL);
  EXPECT_FALSE(other->DoSave(nullptr));
  EXPECT_TRUE(other->GetPathName().IsEmpty());
}

TEST_F(DocumentTest, TheRecentListSurvivesARestart) {
  app_->SetRegistryKey("Corvane Velt");
  app_->LoadStdProfileSettings(4);
  ASSERT_NE(app_->m_pRecentFileList, nullptr);
  const char* names[] = {"a.prj", "b.prj", "c.prj", "d.prj", "e.prj", "B.PRJ"};
  for (const char* name : names) {
    auto doc = MakeDoc(0);
    doc->SetPathName(Path(name).c_str());  // entering a path enters the list
  }
  // Newest first, four kept, the same file (ignoring case) only once.
  std::vector<std::string> expected = {Path("B.PRJ"), Path("e.prj"), Path("d.prj"), Path("c.prj")};
  ASSERT_EQ(app_->m_pRecentFileList->GetCount(), 4);
  for (int i = 0; i < 4; ++i) {
    EXPECT_STREQ((*app_->m_pRecentFileList)[i], expected[static_cast<size_t>(i)].c_str());
  }
  std::string profile = root_->Join("cfg/Corvane Velt-FrameTest.ini");
  EXPECT_TRUE(std::filesystem::exists(profile)) << profile;

  // The program ends and starts again with the same key.
  app_.reset();
  app_ = std::make_unique<frametest::TestApp>();
  app_->SetRegistryKey("Corvane Velt");
  app_->LoadStdProfileSettings(4);
  ASSERT_EQ(app_->m_pRecentFileList->GetCount(), 4);
  for (int i = 0; i < 4; ++i) {
    EXPECT_STREQ((*app_->m_pRecentFileList)[i], expected[static_cast<size_t>(i)].c_str());
  }
  // Profile values of the program live in the same file.
  EXPECT_TRUE(app_->WriteProfileInt("界面", "宽度", 42));
  EXPECT_EQ(app_->GetProfileInt("界面", "宽度", 0), 42u);
  EXPECT_STREQ(app_->GetProfileString("界面", "缺少", "默认"), "默认");
}

}  // namespace
