#include "app/SaveFlow.h"

#include <ctime>
#include <exception>

#include <QFileDialog>
#include <QInputDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QProgressDialog>
#include <QPushButton>

#include "document/SuggestedFileName.h"

namespace vvgron {
namespace {

// What the user can do after a save that failed before a file was chosen (the document could
// not be built) and after one whose file could not be written.
constexpr std::string_view kAfterFailedBuild =
    "Опросный лист не сохранён. Исправьте названное выше и сохраните снова.";
constexpr std::string_view kAfterFailedWrite =
    "Опросный лист не сохранён; файл с этим именем, если он был, не изменён. Выберите другую "
    "папку или другое имя файла и сохраните снова.";

// What the save dialog lists.
constexpr QStringView kPdfFileFilter = u"Файл Adobe PDF (*.pdf)";
constexpr QStringView kFillFromCodeTitle = u"Заполнить по коду заказа";

// What the open dialog lists; a saved questionnaire and its answers file open alike.
constexpr QStringView kOpenFilters[] = {
    u"Опросный лист (*.pdf *.json)",
    kPdfFileFilter,
    u"Файл ответов (*.json)",
    u"Все файлы (*)",
};

std::tm LocalDateToday() {
    const std::time_t now = std::time(nullptr);
    std::tm date{};
    localtime_r(&now, &date);
    return date;
}

}  // namespace

QStringList OpenFileFilters() {
    QStringList filters;
    for (QStringView filter : kOpenFilters) filters << filter.toString();
    return filters;
}

DialogSavePrompts::DialogSavePrompts(QWidget* parent) : parent_(parent) {}

DialogSavePrompts::~DialogSavePrompts() = default;

std::optional<std::string> DialogSavePrompts::AskFileName(const std::string& initial) {
    QFileDialog dialog(parent_);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setNameFilter(kPdfFileFilter.toString());
    dialog.setDefaultSuffix(QStringLiteral("pdf"));
    // Replacing an existing file is confirmed by the dialog; the writer then asks nothing.
    dialog.setOption(QFileDialog::DontConfirmOverwrite, false);
    if (!initial.empty())
        dialog.selectFile(QString::fromStdString(initial));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) {
        return std::nullopt;
    }
    return dialog.selectedFiles().constFirst().toStdString();
}

std::optional<std::string> DialogSavePrompts::AskOpenFileName() {
    QFileDialog dialog(parent_);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setNameFilters(OpenFileFilters());
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    return dialog.selectedFiles().constFirst().toStdString();
}

std::unique_ptr<QMessageBox> MakeReplaceQuestion(QWidget* parent, const std::string& path) {
    auto box = std::make_unique<QMessageBox>(parent);
    box->setIcon(QMessageBox::Question);
    box->setWindowTitle(QStringLiteral("Открыть опросный лист"));
    box->setText(QStringLiteral("Заменить введённые данные данными из файла «%1»?")
                     .arg(QString::fromStdString(path)));
    box->setInformativeText(QStringLiteral(
        "Всё, что введено и выбрано в окне, будет заменено данными файла. Чтобы сохранить "
        "введённое, нажмите «Отмена» и сохраните опросный лист."));
    box->addButton(QStringLiteral("Заменить"), QMessageBox::AcceptRole);
    QPushButton* cancel = box->addButton(QStringLiteral("Отмена"), QMessageBox::RejectRole);
    box->setDefaultButton(cancel);
    box->setEscapeButton(cancel);
    return box;
}

bool DialogSavePrompts::ConfirmReplace(const std::string& path) {
    const std::unique_ptr<QMessageBox> box = MakeReplaceQuestion(parent_, path);
    box->exec();
    return box->buttonRole(box->clickedButton()) == QMessageBox::AcceptRole;
}

CloseAnswer DialogSavePrompts::AskSaveChanges() {
    QMessageBox box(QMessageBox::Question, QStringLiteral("Закрыть"),
                    QStringLiteral("Сохранить изменения в опросном листе?"), QMessageBox::NoButton,
                    parent_);
    QPushButton* save = box.addButton(QStringLiteral("Сохранить"), QMessageBox::AcceptRole);
    QPushButton* discard =
        box.addButton(QStringLiteral("Не сохранять"), QMessageBox::DestructiveRole);
    QPushButton* cancel = box.addButton(QStringLiteral("Отмена"), QMessageBox::RejectRole);
    box.setDefaultButton(save);
    box.setEscapeButton(cancel);
    box.exec();
    if (box.clickedButton() == save)
        return CloseAnswer::Save;
    if (box.clickedButton() == discard)
        return CloseAnswer::Discard;
    return CloseAnswer::Cancel;
}

void DialogSavePrompts::ShowError(const std::string& text) {
    QMessageBox::critical(parent_, QStringLiteral("Ошибка"), QString::fromStdString(text));
}

std::optional<std::string> DialogSavePrompts::AskOrderCode(const std::string& current) {
    bool accepted = false;
    const QString code = QInputDialog::getText(
        parent_, kFillFromCodeTitle.toString(), QStringLiteral("Код для заказа (25 знаков):"),
        QLineEdit::Normal, QString::fromStdString(current), &accepted);
    if (!accepted)
        return std::nullopt;
    return code.toStdString();
}

void DialogSavePrompts::ShowFillReport(const std::string& text) {
    QMessageBox::information(parent_, kFillFromCodeTitle.toString(), QString::fromStdString(text));
}

void DialogSavePrompts::ShowProgress(int page, int pageCount) {
    if (!progress_) {
        // Qt shows the window only when the writing takes longer than its minimum duration.
        progress_ = std::make_unique<QProgressDialog>(parent_);
        progress_->setWindowModality(Qt::WindowModal);
        progress_->setCancelButton(nullptr);
        progress_->setAutoReset(false);
        progress_->setRange(0, pageCount);
    }
    progress_->setLabelText(QStringLiteral("Экспорт страницы %1").arg(page));
    progress_->setValue(page - 1);
}

void DialogSavePrompts::EndProgress() {
    progress_.reset();
}

SaveFlow::SaveFlow(SavePrompts& prompts, MetricsLoader loadMetrics)
    : prompts_(prompts), loadMetrics_(std::move(loadMetrics)) {}

bool SaveFlow::Save(const Questionnaire& questionnaire) {
    if (running_)
        return false;
    running_ = true;
    struct Finish {
        bool& running;
        ~Finish() { running = false; }
    } finish{running_};

    // Nothing may escape into the event loop: an exhausted memory, say, ends in the error box.
    try {
        return SaveOnce(questionnaire);
    } catch (const std::exception& failure) {
        prompts_.EndProgress();
        ShowErrors(failure.what(), kAfterFailedBuild);
        return false;
    }
}

bool SaveFlow::SaveOnce(const Questionnaire& questionnaire) {
    SaveSteps steps;
    steps.loadMetrics = loadMetrics_;
    // The chosen path is remembered before the file is written, so a failed write offers it.
    steps.chooseFile = [this, &questionnaire]() -> std::optional<std::string> {
        std::optional<std::string> path = prompts_.AskFileName(
            fileName_.empty()
                ? SuggestedFileName(questionnaire.Fields().organisation, LocalDateToday())
                : fileName_);
        if (path)
            fileName_ = *path;
        return path;
    };
    steps.showProgress = [this](int page, int pageCount) {
        prompts_.ShowProgress(page, pageCount);
    };
    steps.endProgress = [this] { prompts_.EndProgress(); };
    const SaveOutcome outcome = SaveQuestionnaire(questionnaire, steps);
    if (outcome.error)
        ShowErrors(outcome.error->message,
                   outcome.path.empty() ? kAfterFailedBuild : kAfterFailedWrite);
    return outcome.written;
}

void SaveFlow::ShowErrors(const std::string& errors, std::string_view nextStep) {
    prompts_.ShowError(std::string(kSaveErrorHeading) + "\n" + errors + "\n\n" +
                       std::string(nextStep));
}

}  // namespace vvgron
