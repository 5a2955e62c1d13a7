/*
 * Offers three ways to fill a data root that has no databases: empty ones, demonstration ones or
 * an import of old Access files. Each way passes its outcome to finish(), which accepts the dialog
 * on success; on failure it shows the error and leaves the dialog open for another try. Leaving by
 * the quit button rejects it. The dialog stores nothing in the settings: its caller does that
 * after acceptance. The folder chooser and the importer can be replaced, which must happen before
 * exec() lets the user choose.
 */
#include "shell/ui/FirstStartDialog.h"

#include "platform/Dialogs.h"
#include "shell/ProgramTitle.h"
#include "shell/ui/ImportProgressWindow.h"
#include "shell/ui/MainWindow.h"
#include "shell/widgets/WaitCursor.h"

#include <QCommandLinkButton>
#include <QDate>
#include <QDir>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QStyle>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace shell {

namespace {

// One below the real offsets 0 to 999, so it cannot be mistaken for one of them; 0 itself is a
// valid entry.
constexpr int kDetectOffset = -1;
// The key as it is typed; the word joiner keeps a line from breaking after its slash.
QString dirKey()
{
    return u"«/\u2060DIR:»"_s;
}

// Says where the folder came from and, where the user chose it, how to correct it. The switch has
// no default label, so a compiler can warn when an origin is added; the return after it serves
// Default.
QString originText(DataRootInForce::Origin origin)
{
    switch (origin) {
    case DataRootInForce::Origin::CommandLine:
        return u"Корень данных задан ключом %1 в командной строке; если путь набран с ошибкой, выйдите "
               u"и запустите программу снова с верным путём."_s.arg(dirKey());
    case DataRootInForce::Origin::Settings:
        return u"Корень данных задан в настройках программы (раздел Data, ключ Dir_book); если базы лежат в "
               u"другой папке, выйдите и исправьте эту настройку."_s;
    case DataRootInForce::Origin::Default:
        break;
    }
    return u"Это корень данных по умолчанию."_s;
}

// A cancelled dialog gives an empty text, which importOldFiles() takes as nothing to do.
QString chooseWithDesktopDialog(QWidget *parent, const QString &startFolder)
{
    return QFileDialog::getExistingDirectory(parent, u"Папка со старыми базами Access"_s, startFolder,
                                             QFileDialog::ShowDirsOnly);
}

QLabel *wrappedLabel(const QString &text, const QString &name, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setObjectName(name);
    label->setWordWrap(true);
    return label;
}

QCommandLinkButton *choiceButton(const QString &name, const QString &text, const QString &description, QWidget *parent)
{
    auto *button = new QCommandLinkButton(text, description, parent);
    button->setObjectName(name);
    return button;
}

} // namespace

// The built-in chooser and importer are set here, so the dialog works without either setter. The
// importer needs its shell:: prefix because the member importOldFiles() hides the free function of
// that name. isDefaultRoot affects only the note about the settings.
FirstStartDialog::FirstStartDialog(const DataRootInForce &here, bool isDefaultRoot, QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      m_here(here), m_chooseFolder(&chooseWithDesktopDialog), m_import(&shell::importOldFiles)
{
    setObjectName(u"frmFirstStart"_s);
    setWindowTitle(programTitle() + u" — первый запуск"_s);
    setWindowIcon(programIcon());

    const data::DataRoot &root = m_here.root;
    const QString folder = QDir::toNativeSeparators(root.folder);

    auto *icon = new QLabel(this);
    icon->setObjectName(u"picIcon"_s);
    icon->setPixmap(programIcon().pixmap(48, 48));
    auto *heading = new QLabel(u"Баз данных пока нет"_s, this);
    heading->setObjectName(u"lblHeading"_s);
    QFont big = heading->font();
    big.setBold(true);
    big.setPointSizeF(big.pointSizeF() * 1.3);
    heading->setFont(big);

    // All five texts go into a single arg() call: with chained calls, a folder name containing
    // "%2" would itself be filled in by the next one. Folder and file names are escaped because
    // the label shows rich text; a folder named "a<b" would otherwise be read as markup.
    auto *missing = wrappedLabel(
        u"Программа ищет базы в папке <b>%1</b> и не нашла там ни одного из трёх файлов: %2, %3, %4. %5"_s.arg(
            QDir::toNativeSeparators(root.dbFolderPath()).toHtmlEscaped(), root.files.main.toHtmlEscaped(),
            root.files.products.toHtmlEscaped(), root.files.recipeBases.toHtmlEscaped(),
            originText(m_here.origin)),
        u"lblMissing"_s, this);
    missing->setTextFormat(Qt::RichText);
    // Lets the user select and copy the path from the message.
    missing->setTextInteractionFlags(Qt::TextSelectableByMouse);

    auto *question = wrappedLabel(u"Создать корень данных в папке <b>%1</b>:"_s.arg(folder.toHtmlEscaped()),
                                  u"lblQuestion"_s, this);
    question->setTextFormat(Qt::RichText);

    auto *createEmpty = choiceButton(
        u"cmdCreateEmpty"_s, u"Пустые базы"_s,
        u"Базы продуктов, поставщиков, рецептур и меню без записей и шаблоны документов — чтобы вести всё с нуля."_s,
        this);
    auto *createDemo = choiceButton(
        u"cmdCreateDemo"_s, u"Демонстрационные базы"_s,
        u"Продукты с ценами и наценками, поставщики, точки реализации и две базы рецептур: можно сразу составить "
        u"меню и получить калькуляции."_s,
        this);
    auto *importOld = choiceButton(
        u"cmdImport"_s, u"Перенести старые базы Access…"_s,
        u"Выберите папку с файлами старой программы (db101.mdb, db011.MDB, bl_base.mdb). Они только читаются; "
        u"их данные переносятся в новые базы, шаблоны документов добавляются."_s,
        this);

    auto *offsetLabel = new QLabel(u"Смещение кодировки рецептур:"_s, this);
    offsetLabel->setObjectName(u"lblOffset"_s);
    m_offset = new QSpinBox(this);
    m_offset->setObjectName(u"spnOffset"_s);
    m_offset->setRange(kDetectOffset, 999);
    // Qt shows this text in place of the number while the value equals the minimum, so the minimum
    // of the range has to stay kDetectOffset.
    m_offset->setSpecialValueText(u"определить по рецептурам"_s);
    m_offset->setValue(kDetectOffset);
    offsetLabel->setBuddy(m_offset);
    auto *offsetHint = wrappedLabel(u"Число от 0 до 999 из старой установки; укажите его, только если импорт "
                                    u"сообщит, что не смог определить смещение сам."_s,
                                    u"lblOffsetHint"_s, this);
    QFont small = offsetHint->font();
    small.setPointSizeF(small.pointSizeF() * 0.9);
    offsetHint->setFont(small);

    auto *offsetRow = new QHBoxLayout;
    offsetRow->addWidget(offsetLabel);
    offsetRow->addWidget(m_offset);
    offsetRow->addStretch();
    auto *offsetBlock = new QVBoxLayout;
    offsetBlock->setContentsMargins(style()->pixelMetric(QStyle::PM_LayoutLeftMargin) * 4, 0, 0, 0);
    offsetBlock->addLayout(offsetRow);
    offsetBlock->addWidget(offsetHint);

    // The note appears only when the choice will add something to the settings. A root from
    // "/DIR:" in another folder shows it; one that is the default folder, or that the settings
    // already name, does not.
    const bool remembered = !isDefaultRoot && m_here.origin != DataRootInForce::Origin::Settings;
    auto *remember = wrappedLabel(remembered ? u"Новый корень данных будет записан в настройки: программа откроет его "
                                               u"и без ключа %1."_s.arg(dirKey())
                                             : QString(),
                                  u"lblRemember"_s, this);
    remember->setVisible(remembered);

    auto *quit = new QPushButton(u"Выйти"_s, this);
    quit->setObjectName(u"cmdQuit"_s);
    quit->setToolTip(u"Закрыть программу, ничего не создавая"_s);

    auto *header = new QVBoxLayout;
    header->addWidget(heading);
    header->addWidget(missing);
    auto *top = new QHBoxLayout;
    top->addWidget(icon, 0, Qt::AlignTop);
    top->addLayout(header, 1);
    auto *bottom = new QHBoxLayout;
    bottom->addWidget(remember, 1);
    bottom->addWidget(quit, 0, Qt::AlignBottom);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addSpacing(8);
    layout->addWidget(question);
    layout->addWidget(createEmpty);
    layout->addWidget(createDemo);
    layout->addWidget(importOld);
    layout->addLayout(offsetBlock);
    layout->addSpacing(8);
    layout->addLayout(bottom);
    setMinimumWidth(620);

    // In this constructor the plain names createEmpty and createDemo mean the local buttons; the
    // slots of the same names are reached through the class.
    connect(createEmpty, &QPushButton::clicked, this, &FirstStartDialog::createEmpty);
    connect(createDemo, &QPushButton::clicked, this, &FirstStartDialog::createDemo);
    connect(importOld, &QPushButton::clicked, this, &FirstStartDialog::importOldFiles);
    connect(quit, &QPushButton::clicked, this, &QDialog::reject);
    createEmpty->setFocus();
}

void FirstStartDialog::setFolderChooser(FolderChooser chooser)
{
    // The start-up passes its option on even when it is empty, and calling an empty std::function
    // throws, so an empty one selects the desktop's dialog.
    m_chooseFolder = chooser ? std::move(chooser) : FolderChooser(&chooseWithDesktopDialog);
}

void FirstStartDialog::setImporter(OldFilesImporter importer)
{
    // Same rule as for the chooser: an empty importer brings back the built-in one.
    m_import = importer ? std::move(importer) : OldFilesImporter(&shell::importOldFiles);
}

void FirstStartDialog::createEmpty()
{
    const widgets::WaitCursor wait;
    // The root is created while the argument is evaluated, so finish() is entered only when the
    // outcome is known.
    finish(createEmptyRoot(m_here.root), u"Пустые базы не созданы."_s);
}

void FirstStartDialog::createDemo()
{
    const widgets::WaitCursor wait;
    finish(createDemoRoot(m_here.root, QDate::currentDate()), u"Демонстрационные базы не созданы."_s);
}

void FirstStartDialog::importOldFiles()
{
    // Cancelling returns to the dialog with the root untouched, and another choice can still be
    // made.
    const QString source = m_chooseFolder(this, QDir::homePath());
    if (source.isEmpty())
        return;
    OldFilesImport request;
    // Removes doubled separators and dot steps: "/old//x/../db" becomes "/old/db".
    request.sourceFolder = QDir::cleanPath(source);
    // For the detect entry codeOffset keeps its default; an offset typed by the user, 0 included,
    // is passed on.
    if (m_offset->value() != kDetectOffset)
        request.codeOffset = m_offset->value();

    // The window lives on the stack and is gone when this function returns, so a receiver of
    // importStarted must not keep the pointer. The signal comes before run(), which gives the
    // receiver the window before the import begins.
    ImportProgressWindow window(request.sourceFolder, m_here.root.folder, this);
    emit importStarted(&window);
    // The progress function is known only once run() calls the lambda, so it is put into a copy of
    // the request. The request is captured by reference and has to outlive the run; the result is
    // awaited here, before the function ends.
    const Result<QString> imported = window.run([this, &request](const std::function<void(const QString &)> &progress) {
        OldFilesImport withProgress = request;
        withProgress.progress = progress;
        return m_import(m_here.root, withProgress);
    });
    // finish() takes a Status, so the text of a successful import is dropped and only an error is
    // carried over.
    finish(imported ? Status() : Status(imported.error()), u"Данные не перенесены."_s);
}

// Accepting ends exec(), after which the caller remembers the root and goes on to open it. On
// failure the message joins the sentence of the chosen way, a blank line and the error text; as
// neither accept() nor reject() is called, the dialog stays open.
void FirstStartDialog::finish(const Status &done, const QString &whatFailed)
{
    if (done) {
        accept();
        return;
    }
    platform::dialogs().message(programTitle(), whatFailed + u"\n\n"_s + done.error().text, platform::Icon::Error,
                                platform::Buttons::Ok);
}

} // namespace shell
