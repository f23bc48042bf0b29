// The results the window holds, driven without any widget: files opened,
// merged, refused and saved, comments by place, deletion and its undo, and
// the warning given before the results change under whoever points at them.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "FakeMeters.h"
#include "app/ResultDocument.h"
#include "support/FakeComPort.h"

namespace tarn2::test {
namespace {

// The counts of a file opened; none when it was refused.
std::optional<TArchDupStat> Counts(const TResultDocument::TOpened& opened) {
  if (const TArchDupStat* st = std::get_if<TArchDupStat>(&opened)) return *st;
  return std::nullopt;
}

class Document : public ::testing::Test {
 protected:
  FakeComPort::State port;
  QTemporaryDir dir;
  TResultDocument doc{[this] { return Link(); }};
  int warned = 0;  // AboutToChange signals

  void SetUp() override {
    QObject::connect(&doc, &TResultDocument::AboutToChange, [this] { ++warned; });
  }
  std::shared_ptr<TTarn2Base> Link() { return TTarn2Base::Create(std::make_unique<FakeComPort>(port)); }
  // An archive file of these results, the n-th with comment "c<n>".
  QString File(const QString& name, const std::vector<TBaseResult>& results) {
    auto link = Link();
    int n = 0;
    for (const TBaseResult& r : results)
      link->Store().Append(TArchResult{r, u"c" + std::u16string(1, u'0' + n++ % 10)});
    const QString path = dir.filePath(name);
    link->SaveToFile(path.toStdString());
    return path;
  }
  // The comments held, in store order.
  std::vector<std::u16string> Comments() const {
    std::vector<std::u16string> out;
    for (size_t p = 0; p < doc.Count(); ++p) out.push_back(doc.Comment(p));
    return out;
  }
};

TEST_F(Document, OpenThenMergeCountsTheResultsAndKeepsTheFirstFile) {
  const QString a = File(QStringLiteral("a.tarn2"), MakeResults(6, {0, 0, 1}));
  // Two of a's results again, and three new ones.
  std::vector<TBaseResult> some = MakeResults(6, {0, 0, 1});
  std::vector<TBaseResult> b_results{some[0], some[1]};
  for (const TBaseResult& r : MakeResults(3, {0}, 100, 900000000)) b_results.push_back(r);
  const QString b = File(QStringLiteral("b.tarn2"), b_results);

  const std::optional<TArchDupStat> first = Counts(doc.Open(a, false));
  ASSERT_TRUE(first);
  EXPECT_EQ(doc.Count(), 6u);
  EXPECT_EQ(doc.FileName(), a);
  EXPECT_FALSE(doc.Changed());

  const int before = warned;
  const std::optional<TArchDupStat> merged = Counts(doc.Open(b, true));
  ASSERT_TRUE(merged);
  EXPECT_EQ(merged->Duplicates, 2);
  EXPECT_EQ(doc.Count(), 9u);
  EXPECT_EQ(doc.FileName(), a) << "a merge keeps the first file to save to";
  EXPECT_TRUE(doc.Changed()) << "what b brought is not in a yet";
  EXPECT_GT(warned, before) << "the merge reorders what is held";
}

// The same result commented differently in two files: merging brings no new
// result, yet the held comment changed, so the window must count it as an
// unsaved change, and saving must keep both texts.
TEST_F(Document, MergeJoiningCommentsIsAChangeAndSavesBothTexts) {
  const TBaseResult r = MakeResults(1)[0];
  const auto file = [&](const QString& name, const std::u16string& comment) {
    auto link = Link();
    link->Store().Append(TArchResult{r, comment});
    const QString path = dir.filePath(name);
    link->SaveToFile(path.toStdString());
    return path;
  };
  const QString a = file(QStringLiteral("a.tarn2"), u"'Comment B (other copy)'");
  const QString b = file(QStringLiteral("b.tarn2"), u"'The longer comment of the other copy'");
  ASSERT_TRUE(Counts(doc.Open(a, false)));
  const std::optional<TArchDupStat> merged = Counts(doc.Open(b, true));
  ASSERT_TRUE(merged);
  EXPECT_EQ(*merged, (TArchDupStat{1, 1, 0, 1}));
  EXPECT_TRUE(doc.Changed());
  const std::vector<std::u16string> joined{u"'The longer comment of the other copy'\r'Comment B (other copy)'"};
  EXPECT_EQ(Comments(), joined);

  doc.Save(a);
  ASSERT_TRUE(Counts(doc.Open(a, false)));
  EXPECT_EQ(Comments(), joined);
  EXPECT_FALSE(doc.Changed());
}

// A file refused leaves everything as it was, and nobody is told to let go.
TEST_F(Document, ARefusedFileChangesNothing) {
  const QString good = File(QStringLiteral("good.tarn2"), MakeResults(4));
  const QString garbage = dir.filePath(QStringLiteral("garbage.tarn2"));
  QFile g(garbage);
  ASSERT_TRUE(g.open(QIODevice::WriteOnly));
  g.write("not an archive at all");
  g.close();
  const QString missing = dir.filePath(QStringLiteral("missing.tarn2"));
  for (const bool merge : {false, true}) {
    for (const QString& bad : {garbage, missing}) {
      SCOPED_TRACE((merge ? "merge " : "open ") + bad.toStdString());
      ASSERT_TRUE(Counts(doc.Open(good, false)));
      doc.SetComment(1, u"typed");
      const std::shared_ptr<ITarn2> held = doc.Link();
      const std::vector<std::u16string> comments = Comments();
      const int before = warned;
      const TResultDocument::TOpened refused = doc.Open(bad, merge);
      ASSERT_TRUE(std::holds_alternative<TError>(refused));
      EXPECT_EQ(std::get<TError>(refused).Where, bad.toStdString());
      EXPECT_EQ(doc.Link(), held);
      EXPECT_EQ(Comments(), comments);
      EXPECT_EQ(doc.FileName(), good);
      EXPECT_TRUE(doc.Changed());
      EXPECT_EQ(warned, before);
    }
  }
}

TEST_F(Document, CommentsAreAddressedByPlace) {
  ASSERT_TRUE(Counts(doc.Open(File(QStringLiteral("a.tarn2"), MakeResults(3, {0, 1})), false)));
  doc.SetComment(1, doc.Comment(1));
  EXPECT_FALSE(doc.Changed()) << "an unchanged text is no change";
  doc.SetComment(3, u"past the end");
  EXPECT_FALSE(doc.Changed());
  EXPECT_EQ(doc.Comment(3), u"");
  doc.SetComment(2, u"line 1\rline 2");
  EXPECT_TRUE(doc.Changed());
  EXPECT_EQ(doc.Comment(2), u"line 1\rline 2");
}

TEST_F(Document, UndoPutsTheDeletedResultsBackOnce) {
  ASSERT_TRUE(Counts(doc.Open(File(QStringLiteral("a.tarn2"), MakeResults(6, {0, 0, 1})), false)));
  const std::vector<std::u16string> all = Comments();
  int before = warned;
  EXPECT_EQ(doc.Remove(0, {1, 3}), 2u);
  EXPECT_GT(warned, before);
  EXPECT_EQ(doc.Count(), 4u);
  EXPECT_TRUE(doc.CanUndo());
  EXPECT_TRUE(doc.Changed());

  before = warned;
  const auto restored = doc.Undo();
  ASSERT_TRUE(restored);
  EXPECT_GT(warned, before);
  EXPECT_EQ(restored->grad, 0);
  EXPECT_EQ(restored->places, (std::vector<size_t>{1, 3}));
  EXPECT_EQ(Comments(), all);
  EXPECT_FALSE(doc.Undo()) << "one deletion, one undo";

  // A deletion is forgotten once the results change otherwise.
  EXPECT_EQ(doc.Remove(0, {0}), 1u);
  ASSERT_TRUE(Counts(doc.Open(File(QStringLiteral("b.tarn2"), MakeResults(2, {0}, 50, 800000000)), true)));
  EXPECT_FALSE(doc.CanUndo());
  EXPECT_FALSE(doc.Undo());
  EXPECT_EQ(doc.Remove(0, {}), 0u);
  EXPECT_FALSE(doc.CanUndo()) << "nothing removed, nothing to undo";
}

// A save that fails keeps the changes marked and the file as it was, and
// throws what went wrong with which file.
TEST_F(Document, SaveFailsWithTheReasonOrClearsTheChanges) {
  const QString a = File(QStringLiteral("a.tarn2"), MakeResults(3));
  ASSERT_TRUE(Counts(doc.Open(a, false)));
  doc.SetComment(0, u"typed");
  ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("folder.tarn2")));
  const QString folder = dir.filePath(QStringLiteral("folder.tarn2"));
  const QString missing = dir.filePath(QStringLiteral("missing/a.tarn2"));
  const struct {
    QString path;
    TFailure kind;
  } cases[] = {
      {folder, TFailure::NotAFile},
      {missing, TFailure::NotFound},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path.toStdString());
    try {
      doc.Save(c.path);
      ADD_FAILURE() << "saved";
    } catch (const EInOutError& e) {
      EXPECT_EQ(e.Error.Kind, c.kind);
      EXPECT_EQ(e.Error.Where, c.path.toStdString());
    }
    EXPECT_TRUE(doc.Changed());
    EXPECT_EQ(doc.FileName(), a);
  }

  const QString saved = dir.filePath(QStringLiteral("saved.tarn2"));
  doc.Save(saved);
  EXPECT_FALSE(doc.Changed());
  EXPECT_EQ(doc.FileName(), saved);
  TResultDocument again([this] { return Link(); });
  ASSERT_TRUE(Counts(again.Open(saved, false)));
  EXPECT_EQ(again.Comment(0), u"typed");
}

TEST_F(Document, CloseLetsTheResultsGo) {
  ASSERT_TRUE(Counts(doc.Open(File(QStringLiteral("a.tarn2"), MakeResults(3)), false)));
  doc.SetComment(0, u"typed");
  const int before = warned;
  doc.Close();
  EXPECT_GT(warned, before);
  EXPECT_FALSE(doc.Held());
  EXPECT_EQ(doc.Count(), 0u);
  EXPECT_FALSE(doc.Changed());
  EXPECT_EQ(doc.FileName(), QString());
  EXPECT_EQ(doc.Comment(0), u"");
}

}  // namespace
}  // namespace tarn2::test
