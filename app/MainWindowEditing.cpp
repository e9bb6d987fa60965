// The main window's editing commands: undo and redo, the question on close, the title with
// the file and the modified mark, the keys and the recently used files.
#include <algorithm>
#include <array>

#include <QAbstractSpinBox>
#include <QAction>
#include <QCloseEvent>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>

#include "app/MainWindow.h"
#include "app/RecentFiles.h"

namespace vvgron {
namespace {

enum class Command { Save, Open, Close, Undo, Redo };

struct CommandKeys {
    Command command;
    const char* objectName;
    std::array<QKeyCombination, 2> keys;  // Qt::Key_unknown: none
    bool overridesTextFields;             // taken from a focused text field, which has its own
};

constexpr QKeyCombination Ctrl(Qt::Key key) {
    return QKeyCombination(Qt::ControlModifier, key);
}

constexpr CommandKeys kCommandKeys[] = {
    {Command::Save, "saveAction", {Ctrl(Qt::Key_S)}, false},
    {Command::Open, "openAction", {Ctrl(Qt::Key_O)}, false},
    {Command::Close, "closeAction", {Ctrl(Qt::Key_Q), Ctrl(Qt::Key_W)}, false},
    {Command::Undo, "undoAction", {Ctrl(Qt::Key_Z)}, true},
    {Command::Redo,
     "redoAction",
     {QKeyCombination(Qt::ControlModifier | Qt::ShiftModifier, Qt::Key_Z), Ctrl(Qt::Key_Y)},
     true},
};

// Whether a focused text field would keep `combination` from the window's commands.
bool IsTakenFromTextFields(QKeyCombination combination) {
    for (const CommandKeys& command : kCommandKeys) {
        if (command.overridesTextFields &&
            std::ranges::find(command.keys, combination) != command.keys.end()) {
            return true;
        }
    }
    return false;
}

// A file name as a menu item shows it: an ampersand is no mnemonic.
QString MenuText(int number, const QString& path) {
    QString name = QFileInfo(path).fileName();
    name.replace(QLatin1Char('&'), QStringLiteral("&&"));
    return QStringLiteral("&%1 %2").arg(number).arg(name);
}

}  // namespace

void MainWindow::CreateEditingCommands() {
    for (const CommandKeys& command : kCommandKeys) {
        auto* action = new QAction(this);
        action->setObjectName(QLatin1String(command.objectName));
        QList<QKeySequence> keys;
        for (QKeyCombination key : command.keys) {
            if (key.key() != Qt::Key_unknown)
                keys << QKeySequence(key);
        }
        action->setShortcuts(keys);
        addAction(action);
        connect(action, &QAction::triggered, this, [this, which = command.command] {
            switch (which) {
                case Command::Save:
                    Save();
                    break;
                case Command::Open:
                    Open();
                    break;
                case Command::Close:
                    CloseWindow();
                    break;
                case Command::Undo:
                    Undo();
                    break;
                case Command::Redo:
                    Redo();
                    break;
            }
        });
    }
    for (QWidget* field : findChildren<QWidget*>()) {
        if (qobject_cast<QLineEdit*>(field) != nullptr ||
            qobject_cast<QPlainTextEdit*>(field) != nullptr ||
            qobject_cast<QAbstractSpinBox*>(field) != nullptr) {
            field->installEventFilter(this);
        }
    }
    UpdateTitle();
    UpdateOpenMenu();
}

bool MainWindow::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::ShortcutOverride &&
        IsTakenFromTextFields(static_cast<QKeyEvent*>(event)->keyCombination())) {
        event->ignore();  // not overridden: the window's shortcut runs
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void MainWindow::NoteChange(const QuestionnaireChange& change) {
    using Kind = QuestionnaireChange::Kind;
    std::optional<FormField> typed;
    if (change.kind == Kind::Text)
        typed = change.field;
    else if (change.kind == Kind::Quantity)
        typed = FormField::Quantity;
    if (!stepNoted_) {
        notedTyping_ = typed;
        notedOther_ = !typed;
        stepNoted_ = true;
        QTimer::singleShot(0, this, [this] { RecordStep(); });
    } else if (typed != notedTyping_) {
        notedOther_ = true;
    }
}

void MainWindow::RecordStep(bool ownStep) {
    HistoryStep step;
    if (stepNoted_ && !notedOther_ && !ownStep)
        step.typedField = notedTyping_;
    stepNoted_ = false;
    // An own step with nothing noted still ends the merging of the typing before it.
    if (history_.Record(questionnaire_, step) || ownStep)
        UpdateTitle();
}

void MainWindow::Undo() {
    RecordStep();
    if (history_.Undo())
        ShowState(history_.Present());
}

void MainWindow::Redo() {
    RecordStep();
    if (history_.Redo())
        ShowState(history_.Present());
}

void MainWindow::ShowState(const Questionnaire& state) {
    const std::vector<QuestionnaireChange> changes = ChangesBetween(questionnaire_, state);
    // Every control that shows a change reads the whole new state.
    questionnaire_ = state;
    for (const QuestionnaireChange& change : changes) ShowChange(change);
    AnnounceChangedReasons();
    UpdateTitle();
}

void MainWindow::UpdateTitle() {
    const QString caption = QString::fromUtf8(kMainWindowCaption);
    if (shownFile_.isEmpty()) {
        setWindowTitle(caption + QStringLiteral("[*]"));
    } else {
        setWindowTitle(QFileInfo(shownFile_).fileName() + QStringLiteral("[*] — ") + caption);
    }
    setWindowModified(Modified());
}

void MainWindow::FileOpenedOrSaved(const std::string& path) {
    shownFile_ = QString::fromStdString(path);
    RememberRecentFile(shownFile_);
    UpdateTitle();
    UpdateOpenMenu();
}

void MainWindow::UpdateOpenMenu() {
    if (RecentFiles().isEmpty()) {
        openButton_->setMenu(nullptr);
        return;
    }
    if (openMenu_ == nullptr) {
        openMenu_ = new QMenu(openButton_);
        openMenu_->setObjectName(QStringLiteral("recentFilesMenu"));
        openMenu_->setToolTipsVisible(true);
        // Filled as it opens, so that a file removed meanwhile is not offered.
        connect(openMenu_, &QMenu::aboutToShow, this, &MainWindow::FillOpenMenu);
    }
    openButton_->setMenu(openMenu_);
}

void MainWindow::FillOpenMenu() {
    openMenu_->clear();
    QAction* choose = openMenu_->addAction(QStringLiteral("&Выбрать файл…"));
    choose->setShortcut(QKeySequence(Ctrl(Qt::Key_O)));
    choose->setShortcutContext(Qt::WidgetShortcut);  // shown only: the window's key opens
    // After the menu has closed, so that no dialog opens from inside it.
    connect(choose, &QAction::triggered, this, &MainWindow::Open, Qt::QueuedConnection);
    openMenu_->addSeparator();
    int number = 0;
    for (const QString& path : RecentFiles()) {
        QAction* file = openMenu_->addAction(MenuText(++number, path));
        file->setToolTip(path);
        connect(
            file, &QAction::triggered, this, [this, path] { OpenFile(path.toStdString()); },
            Qt::QueuedConnection);
    }
}

void MainWindow::closeEvent(QCloseEvent* event) {
    RecordStep();
    if (Modified()) {
        switch (prompts_.AskSaveChanges()) {
            case CloseAnswer::Save:
                Save();  // a save that wrote the file leaves nothing modified
                break;
            case CloseAnswer::Discard:
                event->accept();
                return;
            case CloseAnswer::Cancel:
                break;
        }
        if (Modified()) {
            event->ignore();
            return;
        }
    }
    event->accept();
}

}  // namespace vvgron
