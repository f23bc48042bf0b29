#include "ui/Dialogs.h"

#include <QDateTime>
#include <QFileDialog>
#include <QGuiApplication>
#include <QHeaderView>
#include <QLocale>
#include <QMessageBox>
#include <QTreeView>
#include <algorithm>
#include <cstdio>

namespace tarn2 {

namespace {
QString Title() { return QGuiApplication::applicationDisplayName(); }
void ToStderr(const QString& text) { std::fprintf(stderr, "%s\n", text.toUtf8().constData()); }
}  // namespace

bool TQtDialogs::Question(QWidget* parent, const QString& text, bool escapeDeclines) {
  // Only No declines; any other end of the box (say, its parent going away)
  // is not a No. Escape and the close button count as No only where a No is
  // the safe answer.
  if (silent_) return false;
  QMessageBox box(QMessageBox::Question, Title(), text, QMessageBox::Yes | QMessageBox::No, parent);
  box.setDefaultButton(QMessageBox::Yes);
  box.setEscapeButton(escapeDeclines ? QMessageBox::No : QMessageBox::Yes);
  return box.exec() != QMessageBox::No;
}

TChoice TQtDialogs::YesNoCancel(QWidget* parent, const QString& text) {
  if (silent_) return TChoice::No;
  QMessageBox box(QMessageBox::Question, Title(), text, QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel,
                  parent);
  box.setDefaultButton(QMessageBox::Yes);
  box.setEscapeButton(QMessageBox::Cancel);
  switch (box.exec()) {
    case QMessageBox::Yes: return TChoice::Yes;
    case QMessageBox::No: return TChoice::No;
    default: return TChoice::Cancel;
  }
}

void TQtDialogs::Error(QWidget* parent, const QString& text) {
  if (silent_) return ToStderr(text);
  QMessageBox::critical(parent, Title(), text);
}

void TQtDialogs::Information(QWidget* parent, const QString& text) {
  if (silent_) return ToStderr(text);
  QMessageBox::information(parent, Title(), text);
}

namespace {
// Qt's own file dialog, where the platform offers none, lists dates in
// a column too narrow for them; it is widened to hold a date of the
// user's locale. The platform's dialogs are left as they come.
QString RunFileDialog(QWidget* parent, const QString& title, const QString& folder, const QString& filter,
                      QFileDialog::AcceptMode mode, QString* chosenFilter = nullptr, QStringList* several = nullptr) {
  QFileDialog dialog(parent, title, folder, filter);
  dialog.setAcceptMode(mode);
  dialog.setFileMode(mode == QFileDialog::AcceptSave ? QFileDialog::AnyFile
                     : several                       ? QFileDialog::ExistingFiles
                                                     : QFileDialog::ExistingFile);
  // The program asks its own overwrite question.
  if (mode == QFileDialog::AcceptSave) dialog.setOption(QFileDialog::DontConfirmOverwrite);
  if (auto* view = dialog.findChild<QTreeView*>(QStringLiteral("treeView"))) {
    const QString sample = QLocale().toString(QDateTime(QDate(2026, 12, 31), QTime(23, 59)), QLocale::ShortFormat);
    const int dateWidth = view->fontMetrics().horizontalAdvance(sample + QStringLiteral("MMMM"));
    QHeaderView* header = view->header();
    constexpr int kDateColumn = 3;
    if (header->count() > kDateColumn && header->sectionSize(kDateColumn) < dateWidth) {
      header->resizeSection(kDateColumn, dateWidth);
      // Room for the widened column without a scroll bar at the start.
      dialog.resize(std::max(dialog.width(), dialog.sizeHint().width() + dateWidth), dialog.height());
    }
  }
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return QString();
  if (chosenFilter) *chosenFilter = dialog.selectedNameFilter();
  if (several) *several = dialog.selectedFiles();
  return dialog.selectedFiles().constFirst();
}
}  // namespace

QString TQtDialogs::OpenFileName(QWidget* parent, const QString& title, const QString& folder, const QString& filter) {
  if (silent_) return QString();
  // The dialog accepts only an existing file.
  return RunFileDialog(parent, title, folder, filter, QFileDialog::AcceptOpen);
}

QStringList TQtDialogs::OpenFileNames(QWidget* parent, const QString& title, const QString& folder,
                                      const QString& filter) {
  QStringList files;
  if (!silent_) RunFileDialog(parent, title, folder, filter, QFileDialog::AcceptOpen, nullptr, &files);
  return files;
}

QString TQtDialogs::SaveFileName(QWidget* parent, const QString& title, const QString& folder, const QString& filter) {
  if (silent_) return QString();
  return RunFileDialog(parent, title, folder, filter, QFileDialog::AcceptSave);
}

QString TQtDialogs::SaveFileNameAs(QWidget* parent, const QString& title, const QString& folder, const QString& filter,
                                   QString& chosenFilter) {
  chosenFilter.clear();
  if (silent_) return QString();
  return RunFileDialog(parent, title, folder, filter, QFileDialog::AcceptSave, &chosenFilter);
}

}  // namespace tarn2
