#include "app/MainFrm.h"

#include <exception>
#include <span>
#include <vector>

#include <QApplication>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QSpinBox>
#include <QStyle>
#include <QUrl>

#include "answers/SavedQuestionnaire.h"
#include "app/OptionListWidget.h"
#include "model/FormFields.h"
#include "model/Utf8.h"
#include "system/InputFile.h"
#include "system/PdfAttachment.h"
#include "system/SystemReason.h"

// A static library registers its resources itself; this must stand outside any namespace.
static void InitAppResources() {
    Q_INIT_RESOURCE(app);
}

namespace vvgron {
namespace {

// The application's icon, at every size that the build rendered into the resources.
QIcon ApplicationIcon() {
    const QString root = QStringLiteral(":/vvgron/icons");
    QIcon icon;
    for (const QString& size : QDir(root).entryList(QDir::Dirs))
        icon.addFile(
            QStringLiteral("%1/%2/apps/%3.png").arg(root, size, QStringLiteral(VVGRON_APP_ID)));
    return icon;
}

// Which edges of its parent's area a control follows when the window is resized: anchored to
// both sides of an axis it stretches, to the far side only it moves.
enum Anchor : unsigned { kLeft = 1, kTop = 2, kRight = 4, kBottom = 8 };
constexpr unsigned kDockTop = kLeft | kTop | kRight;
constexpr unsigned kDockBottom = kLeft | kBottom | kRight;

struct Placement {
    const char* name;
    int left, top, width, height;  // at the designed size, within the parent's area
    unsigned anchors;
    bool fitsText = false;  // a label that widens to its text, as auto-sized labels do
};

// The window's blocks in the layout area, which is 968 x 881 at the designed size.
constexpr QSize kLayoutArea{968, 881};
constexpr Placement kBlocks[] = {
    {"StaticText4", 0, 0, 968, 24, kDockTop},
    {"Panel7", 0, 24, 968, 86, kDockTop},
    {"Panel3", 0, 110, 968, 35, kDockTop},
    {"ScrollBox1", 0, 113, 968, 677, kLeft | kTop | kBottom},
    {"Label8", 0, 797, 216, 13, kLeft | kBottom, true},
    {"Edit6", 224, 794, 743, 21, kLeft | kBottom},
    {"Panel1", 0, 819, 968, 62, kDockBottom},
};

// The organisation's data in Panel7.
constexpr QSize kOrganisationArea{968, 86};
constexpr Placement kOrganisation[] = {
    {"Label4", 8, 12, 144, 13, kLeft | kTop, true}, {"Edit3", 216, 8, 737, 21, kLeft | kTop},
    {"Label5", 8, 36, 195, 13, kLeft | kTop, true}, {"Edit4", 216, 33, 737, 21, kLeft | kTop},
    {"Label6", 8, 62, 120, 13, kLeft | kTop, true}, {"Edit5", 216, 58, 737, 21, kLeft | kTop},
};

// Quantity, designation, the hidden order code and the buttons in Panel1.
constexpr QSize kBottomPanelArea{968, 62};
constexpr Placement kBottomPanel[] = {
    {"Label7", 0, 9, 81, 13, kLeft | kTop, true},
    {"SpinEdit1", 91, 6, 121, 22, kLeft | kTop},
    {"Label2", 224, 10, 189, 13, kLeft | kTop, true},
    {"Edit2", 424, 6, 201, 21, kLeft | kTop},
    {"Edit1", 680, 6, 209, 21, kLeft | kTop},
    {"Button1", 0, 35, 121, 25, kLeft | kBottom},
    {"Button2", 893, 35, 75, 25, kRight | kBottom},
    {"Button3", 129, 35, 121, 25, kLeft | kBottom},
};

// How a row shows its parameter's caption: as the caption cell's own one-line caption, or as
// a label at the top of the cell's inner area.
enum class Caption { CellCaption, WrappedLabel, Label };

struct RowDesign {
    int top, height;  // within the scroll box
    const char* captionCell;
    Caption caption;
    const char* captionLabel;  // nullptr for a cell caption
    int captionLines;
    const char* optionCell;
    int columns;
    int listWidth, listHeight;
};

// The 24 parameter rows in ParameterIndex order, named by RowName and ListName.
constexpr int kRowWidth = 968;
constexpr int kRowsHeight = 675;
constexpr int kCaptionCellWidth = 401;
constexpr int kCaptionLineHeight = 13;
constexpr Caption kCell = Caption::CellCaption;
constexpr std::array<RowDesign, kParameterCount> kRows{{
    {0, 20, "Panel4", kCell, nullptr, 0, "Panel2", 8, 563, 18},
    {20, 20, "Panel5", kCell, nullptr, 0, "Panel6", 8, 563, 18},
    {40, 20, "Panel8", kCell, nullptr, 0, "Panel9", 8, 563, 18},
    {60, 20, "Panel10", kCell, nullptr, 0, "Panel11", 8, 563, 18},
    {80, 20, "Panel55", kCell, nullptr, 0, "Panel56", 2, 563, 18},
    {100, 20, "Panel57", kCell, nullptr, 0, "Panel58", 8, 563, 18},
    {120, 20, "Panel14", kCell, nullptr, 0, "Panel15", 2, 563, 18},
    {140, 20, "Panel24", kCell, nullptr, 0, "Panel25", 8, 563, 18},
    {160, 20, "Panel26", kCell, nullptr, 0, "Panel27", 8, 563, 18},
    {180, 20, "Panel16", kCell, nullptr, 0, "Panel17", 8, 563, 18},
    {200, 20, "Panel18", kCell, nullptr, 0, "Panel19", 8, 563, 18},
    {220, 75, "Panel34", Caption::WrappedLabel, "Label3", 1, "Panel35", 1, 563, 72},
    {295, 20, "Panel39", kCell, nullptr, 0, "Panel44", 8, 563, 18},
    {315, 20, "Panel45", kCell, nullptr, 0, "Panel46", 8, 563, 18},
    {335, 39, "Panel47", Caption::WrappedLabel, "Label9", 2, "Panel48", 8, 563, 18},
    {374, 20, "Panel32", kCell, nullptr, 0, "Panel33", 8, 563, 18},
    {394, 20, "Panel49", kCell, nullptr, 0, "Panel50", 8, 563, 18},
    {414, 20, "Panel36", kCell, nullptr, 0, "Panel37", 8, 563, 18},
    {434, 75, "Panel38", Caption::WrappedLabel, "Label10", 1, "Panel12", 1, 563, 72},
    {509, 39, "Panel40", Caption::WrappedLabel, "Label11", 1, "Panel42", 1, 563, 36},
    {548, 20, "Panel51", kCell, nullptr, 0, "Panel52", 8, 563, 18},
    {568, 20, "Panel53", kCell, nullptr, 0, "Panel54", 8, 563, 18},
    {588, 39, "Panel41", Caption::WrappedLabel, "Label12", 1, "Panel43", 1, 563, 36},
    {627, 48, "Panel20", Caption::Label, "Label1", 1, "Panel21", 1, 48, 44},
}};

// The spare-parts memo beside the narrow list of the last row, within its option cell.
constexpr QRect kMemoGeometry{49, 1, 512, 44};

// The order in which Tab visits the lists, by ParameterIndex.
constexpr std::array<int, kParameterCount> kListKeyboardOrder{
    0, 1, 2, 3, 6, 9, 10, 7, 11, 12, 13, 14, 16, 20, 21, 4, 5, 17, 18, 19, 15, 22, 23, 8};

// The designed faces are Windows fonts. Where one is missing, Arial's metric twin, as
// fontconfig resolves it, keeps the designed text widths; the generic sans face that
// fontconfig would offer instead is wider and clips the labels.
QFont DesignedFont(const QString& family, int pixelSize) {
    QFont font(QFontDatabase::hasFamily(family) ? family : QStringLiteral("Arial"));
    font.setPixelSize(pixelSize);
    return font;
}

QString FromUtf8(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// Sets each named child's geometry from its designed place within `area` of the parent.
void Place(QWidget& parent, std::span<const Placement> placements, QRect area, QSize designed) {
    const int dx = area.width() - designed.width();
    const int dy = area.height() - designed.height();
    for (const Placement& p : placements) {
        auto* widget =
            parent.findChild<QWidget*>(QLatin1String(p.name), Qt::FindDirectChildrenOnly);
        if (widget == nullptr)
            continue;
        int left = p.left, top = p.top, width = p.width, height = p.height;
        if (p.anchors & kRight) {
            if (p.anchors & kLeft) {
                width += dx;
            } else {
                left += dx;
            }
        }
        if (p.anchors & kBottom) {
            if (p.anchors & kTop) {
                height += dy;
            } else {
                top += dy;
            }
        }
        if (p.fitsText)
            width = std::max(width, widget->sizeHint().width());
        widget->setGeometry(area.left() + left, area.top() + top, std::max(width, 0),
                            std::max(height, 0));
    }
}

QLabel* MakeLabel(const char* name, const QString& text, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setObjectName(QLatin1String(name));
    label->setTextFormat(Qt::PlainText);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    return label;
}

// A parameter row's cell: the window colour inside a flat one-pixel line.
void MakeCell(QFrame& cell, const char* name) {
    cell.setObjectName(QLatin1String(name));
    cell.setFrameStyle(QFrame::Box | QFrame::Plain);
    cell.setLineWidth(1);
    cell.setBackgroundRole(QPalette::Base);
    cell.setAutoFillBackground(true);
}

// The error box's text when the file at `path` does not open, for `reason`.
std::string CannotOpenMessage(const std::string& path, const std::string& reason) {
    return "Не удалось открыть файл «" + path + "»: " + reason;
}

}  // namespace

std::string RowName(int parameter) {
    return "Panel" + std::to_string(101 + parameter);
}

std::string ListName(int parameter) {
    return "JvxCheckListBox" + std::to_string(parameter + 1);
}

// The lists' requests go to the window's questionnaire; after a click report the rules have
// run, so every list tells of the reasons that changed.
class MainForm::ListRequests final : public OptionListRequests {
public:
    explicit ListRequests(MainForm& form) : form_(form) {}
    void SetCurrentItem(int list, int item) override {
        form_.questionnaire_.SetCurrentItem(list, item);
    }
    bool Toggle(int list, int item) override { return form_.questionnaire_.Toggle(list, item); }
    void ReportClick(int list) override {
        form_.questionnaire_.ReportClick(list);
        form_.AnnounceChangedReasons();
    }

private:
    MainForm& form_;
};

class MainForm::MemoEdit final : public QPlainTextEdit {
public:
    explicit MemoEdit(QWidget* parent) : QPlainTextEdit(parent) {
        setObjectName(QStringLiteral("Memo1"));
        setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
        setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        setTabChangesFocus(true);
        // Selected text stays marked when the memo loses the focus.
        QPalette colours = palette();
        for (QPalette::ColorRole role : {QPalette::Highlight, QPalette::HighlightedText}) {
            colours.setColor(QPalette::Inactive, role, colours.color(QPalette::Active, role));
        }
        setPalette(colours);
        hide();
    }
    // Qt separates lines by '\n' (U+2029 inside the document); the model by CR LF.
    std::string Text() const {
        return toPlainText().replace(QLatin1Char('\n'), QStringLiteral("\r\n")).toStdString();
    }
    void SetText(std::string_view text) {
        setPlainText(FromUtf8(text).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
    }
};

MainForm::MainForm(SavePrompts* prompts, MetricsLoader loadMetrics)
    : listRequests_(std::make_unique<ListRequests>(*this)),
      ownPrompts_(prompts != nullptr ? nullptr : std::make_unique<DialogSavePrompts>(this)),
      prompts_(prompts != nullptr ? *prompts : *ownPrompts_),
      saveFlow_(prompts_, std::move(loadMetrics)) {
    InitAppResources();
    setObjectName(QStringLiteral("MainForm"));
    setWindowTitle(FromUtf8(kMainFormCaption));
    setWindowIcon(ApplicationIcon());
    setFont(DesignedFont(QStringLiteral("MS Sans Serif"), 11));

    CreateBlocks();
    SetKeyboardOrder();
    resize(kMainFormWidth, kMainFormHeight);
    PlaceBlocks();
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        setGeometry(QStyle::alignedRect(Qt::LeftToRight, Qt::AlignCenter, size(),
                                        screen->availableGeometry()));
    }

    for (const FormFieldRow& row : kFormFields) ShowField(row.field);
    questionnaire_.SetChangeHandler(
        [this](const QuestionnaireChange& change) { ShowChange(change); });
    unchangedState_ = CurrentState();
}

// The children go first: the lists they show belong to the questionnaire.
MainForm::~MainForm() {
    questionnaire_.SetChangeHandler({});
    disconnect(qApp, nullptr, this, nullptr);  // the focus leaves the children as they go
    qDeleteAll(findChildren<QWidget*>(Qt::FindDirectChildrenOnly));
}

void MainForm::CreateBlocks() {
    auto* heading = MakeLabel(
        "StaticText4", QStringLiteral(" Данные организации, заполнившей опросный лист"), this);
    heading->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    heading->setLineWidth(1);
    heading->setFont(DesignedFont(QStringLiteral("Arial Unicode MS"), 15));
    QPalette black = heading->palette();
    black.setColor(QPalette::WindowText, Qt::black);
    heading->setPalette(black);

    auto* organisationPanel = new QFrame(this);
    organisationPanel->setObjectName(QStringLiteral("Panel7"));
    organisationPanel->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    organisationPanel->setLineWidth(1);
    CreateLineField(FormField::Organisation, "Edit3", "Label4", organisationPanel);
    CreateLineField(FormField::Address, "Edit4", "Label5", organisationPanel);
    CreateLineField(FormField::Contact, "Edit5", "Label6", organisationPanel);
    Place(*organisationPanel, kOrganisation, organisationPanel->rect(), organisationPanel->size());

    // Created before the scroll box, which covers all of it but its top 3 pixels.
    auto* rowsBackdrop = new QWidget(this);
    rowsBackdrop->setObjectName(QStringLiteral("Panel3"));

    rowsScrollBox_ = new QScrollArea(this);
    rowsScrollBox_->setObjectName(QStringLiteral("ScrollBox1"));
    rowsScrollBox_->setFrameShape(QFrame::NoFrame);
    rowsScrollBox_->setFocusPolicy(Qt::NoFocus);
    rowsScrollBox_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // A window lower than designed would cut the lowest rows off; the bar keeps them in reach.
    rowsScrollBox_->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    auto* rows = new QWidget;
    rows->resize(kRowWidth, kRowsHeight);
    CreateRows(*rows);
    rowsScrollBox_->setWidget(rows);
    // Whatever takes the focus among the rows, by Tab, by a click or by the rules, is shown.
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) {
        QWidget* rows = rowsScrollBox_->widget();
        if (now == nullptr || !rows->isAncestorOf(now))
            return;
        // The whole control, not only a text cursor, as ensureWidgetVisible would have it.
        const QRect shown(now->mapTo(rows, QPoint(0, 0)), now->size());
        const int halfWidth = shown.width() / 2, halfHeight = shown.height() / 2;
        rowsScrollBox_->ensureVisible(shown.left() + halfWidth, shown.top() + halfHeight,
                                      shown.width() - halfWidth, shown.height() - halfHeight);
    });

    CreateLineField(FormField::Note, "Edit6", "Label8", this);

    auto* bottomPanel = new QWidget(this);
    bottomPanel->setObjectName(QStringLiteral("Panel1"));
    QLabel* quantityLabel =
        MakeLabel("Label7", FromUtf8(FormFieldRowOf(FormField::Quantity).label), bottomPanel);
    quantityField_ = new QSpinBox(bottomPanel);
    quantityField_->setObjectName(QStringLiteral("SpinEdit1"));
    quantityField_->setRange(kMinQuantity, kMaxQuantity);
    quantityLabel->setBuddy(quantityField_);
    connect(quantityField_, &QSpinBox::valueChanged, this,
            [this](int quantity) { questionnaire_.SetQuantity(quantity); });
    CreateLineField(FormField::Designation, "Edit2", "Label2", bottomPanel);
    QLineEdit* orderCodeField =
        CreateLineField(FormField::OrderCode, "Edit1", nullptr, bottomPanel);
    orderCodeField->hide();  // the order code is kept for the document, never shown

    QIcon saveIcon;
    saveIcon.addPixmap(QPixmap(QStringLiteral(":/vvgron/save-pdf.xpm")), QIcon::Normal);
    saveIcon.addPixmap(QPixmap(QStringLiteral(":/vvgron/save-pdf-disabled.xpm")), QIcon::Disabled);
    saveButton_ = new QPushButton(saveIcon, QStringLiteral("Сохранить в pdf"), bottomPanel);
    saveButton_->setObjectName(QStringLiteral("Button1"));
    saveButton_->setIconSize(QSize(16, 16));
    closeButton_ = new QPushButton(QStringLiteral("Закрыть"), bottomPanel);
    closeButton_->setObjectName(QStringLiteral("Button2"));
    openButton_ = new QPushButton(QStringLiteral("Открыть pdf"), bottomPanel);
    openButton_->setObjectName(QStringLiteral("Button3"));
    // Enter presses the focused button, as Space does.
    for (QPushButton* button : {saveButton_, openButton_, closeButton_})
        button->setAutoDefault(true);
    connect(saveButton_, &QPushButton::clicked, this, &MainForm::Button1Click);
    connect(closeButton_, &QPushButton::clicked, this, &MainForm::Button2Click);
    connect(openButton_, &QPushButton::clicked, this, &MainForm::Button3Click);
    setAcceptDrops(true);
}

QLineEdit* MainForm::CreateLineField(FormField field, const char* name, const char* labelName,
                                     QWidget* parent) {
    const QString fieldName = FromUtf8(FormFieldRowOf(field).label);
    QLabel* label = labelName != nullptr ? MakeLabel(labelName, fieldName, parent) : nullptr;
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(QLatin1String(name));
    // As much as the answers may bring, so that an opened text is never cut.
    edit->setMaxLength(static_cast<int>(FormFieldRowOf(field).maxLength));
    if (label != nullptr) {
        label->setBuddy(edit);  // so a screen reader names the field by its label
    } else {
        edit->setAccessibleName(fieldName);
    }
    // The order code is composed, never typed: its field only shows it.
    if (field != FormField::OrderCode) {
        // Not only the user's typing: text that a caller sets counts as typed too.
        connect(edit, &QLineEdit::textChanged, this, [this, field](const QString& text) {
            questionnaire_.SetText(field, text.toStdString());
        });
    }
    lineFields_[static_cast<std::size_t>(field)] = edit;
    return edit;
}

void MainForm::CreateRows(QWidget& rowsParent) {
    for (int i = 0; i < kParameterCount; ++i) {
        const RowDesign& design = kRows[i];
        auto* row = new QWidget(&rowsParent);
        row->setObjectName(QString::fromStdString(RowName(i)));
        row->setGeometry(0, design.top, kRowWidth, design.height);

        const QString caption = FromUtf8(ParamNames[i]);
        QFrame* captionCell = nullptr;
        if (design.caption == Caption::CellCaption) {
            auto* cellCaption = new QLabel(caption, row);
            cellCaption->setTextFormat(Qt::PlainText);
            cellCaption->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
            cellCaption->setMargin(3);
            captionCell = cellCaption;
        } else {
            captionCell = new QFrame(row);
            QLabel* label = MakeLabel(design.captionLabel, caption, captionCell);
            label->setWordWrap(design.caption == Caption::WrappedLabel);
            // At 3, 3 of the area inside the frame line, as wide as that area's inner part.
            label->setGeometry(4, 4, kCaptionCellWidth - 8,
                               kCaptionLineHeight * design.captionLines);
        }
        MakeCell(*captionCell, design.captionCell);
        captionCell->setGeometry(0, 0, kCaptionCellWidth, design.height);

        auto* optionCell = new QFrame(row);
        MakeCell(*optionCell, design.optionCell);
        optionCell->setGeometry(kCaptionCellWidth, 0, kRowWidth - kCaptionCellWidth, design.height);
        // The area inside the frame line clips the list, as the cell's client area does.
        auto* client = new QWidget(optionCell);
        client->setGeometry(optionCell->contentsRect());

        auto* list =
            new OptionListWidget(questionnaire_.List(i), *listRequests_, design.columns, client);
        list->setObjectName(QString::fromStdString(ListName(i)));
        list->setGeometry(1, 1, design.listWidth, design.listHeight);
        list->setAccessibleName(caption);
        list->SetReasonSource(
            [this, i](int option) { return questionnaire_.UnavailableReason(i, option); });
        listWidgets_[i] = list;

        if (i == SparePartsKit) {
            sparePartsMemo_ = new MemoEdit(client);
            sparePartsMemo_->setGeometry(kMemoGeometry);
            sparePartsMemo_->setAccessibleName(
                FromUtf8(FormFieldRowOf(FormField::SpareParts).label));
            connect(sparePartsMemo_, &QPlainTextEdit::textChanged, this, [this] {
                questionnaire_.SetText(FormField::SpareParts, sparePartsMemo_->Text());
            });
        }
    }
}

void MainForm::SetKeyboardOrder() {
    const auto line = [this](FormField field) {
        return lineFields_[static_cast<std::size_t>(field)];
    };
    std::vector<QWidget*> order{closeButton_,
                                saveButton_,
                                openButton_,
                                line(FormField::OrderCode),
                                line(FormField::Designation),
                                quantityField_,
                                line(FormField::Organisation),
                                line(FormField::Address),
                                line(FormField::Contact)};
    for (int parameter : kListKeyboardOrder) {
        order.push_back(listWidgets_[parameter]);
        if (parameter == SparePartsKit)
            order.push_back(sparePartsMemo_);
    }
    order.push_back(line(FormField::Note));
    for (std::size_t i = 1; i < order.size(); ++i) setTabOrder(order[i - 1], order[i]);
}

void MainForm::PlaceBlocks() {
    const QRect area =
        rect().adjusted(kMainFormMargin, kMainFormMargin, -kMainFormMargin, -kMainFormMargin);
    Place(*this, kBlocks, area, kLayoutArea);
    // A box lower than its rows shows its bar beside them, not over their right edge, and
    // the window keeps room for it.
    const bool rowsCut = rowsScrollBox_->height() < kRowsHeight;
    const int bar = rowsCut ? rowsScrollBox_->verticalScrollBar()->sizeHint().width() : 0;
    rowsScrollBox_->resize(kRowWidth + bar, rowsScrollBox_->height());
    setMinimumWidth(rowsCut ? kMainFormWidth + bar : 0);
    if (auto* bottomPanel =
            findChild<QWidget*>(QStringLiteral("Panel1"), Qt::FindDirectChildrenOnly)) {
        Place(*bottomPanel, kBottomPanel, bottomPanel->rect(), kBottomPanelArea);
    }
}

void MainForm::ShowChange(const QuestionnaireChange& change) {
    using Kind = QuestionnaireChange::Kind;
    switch (change.kind) {
        case Kind::Checked:
            listWidgets_[change.parameter]->CheckedChanged();
            break;
        case Kind::Enabled:
            listWidgets_[change.parameter]->OptionChanged(change.option);
            break;
        case Kind::CurrentItem:
            listWidgets_[change.parameter]->CurrentItemChanged();
            break;
        case Kind::Codes:
            ShowField(FormField::Designation);
            ShowField(FormField::OrderCode);
            break;
        case Kind::MemoShown:
            sparePartsMemo_->setVisible(questionnaire_.MemoVisible());
            break;
        case Kind::MemoFocus:
            sparePartsMemo_->setFocus(Qt::OtherFocusReason);
            sparePartsMemo_->selectAll();
            break;
        case Kind::Text:
            ShowField(change.field);
            break;
        case Kind::Quantity:
            ShowField(FormField::Quantity);
            break;
    }
}

// Each control is set only when it shows something else, so that its change signal, which
// goes back to the questionnaire, finds nothing to change.
void MainForm::ShowField(FormField field) {
    const FormFieldRow& row = FormFieldRowOf(field);
    const Form& form = questionnaire_.Fields();
    switch (row.kind) {
        case FieldKind::Number:
            if (quantityField_->value() != form.quantity)
                quantityField_->setValue(form.quantity);
            break;
        case FieldKind::MultiLine:
            if (sparePartsMemo_->Text() != form.*row.text)
                sparePartsMemo_->SetText(form.*row.text);
            break;
        case FieldKind::SingleLine: {
            QLineEdit& edit = *lineFields_[static_cast<std::size_t>(field)];
            const QString text = FromUtf8(form.*row.text);
            if (edit.text() != text)
                edit.setText(text);
            break;
        }
    }
}

void MainForm::AnnounceChangedReasons() {
    for (OptionListWidget* shown : listWidgets_) shown->AnnounceChangedReasons();
}

void MainForm::Button1Click() {
    if (saveFlow_.Save(questionnaire_))
        unchangedState_ = CurrentState();
}

void MainForm::Button3Click() {
    if (const std::optional<std::string> path = prompts_.AskOpenFileName())
        OpenFile(*path);
}

Answers MainForm::CurrentState() const {
    return AnswersOf(questionnaire_);
}

bool MainForm::Modified() const {
    return CurrentState() != unchangedState_;
}

bool MainForm::OpenFile(const std::string& path) {
    // Nothing may escape into the event loop: an exhausted memory, say, ends in the error box.
    try {
        return OpenFileOnce(path);
    } catch (const std::exception& failure) {
        prompts_.ShowError(CannotOpenMessage(path, failure.what()));
        return false;
    }
}

bool MainForm::OpenFileOnce(const std::string& path) {
    const auto refuse = [this, &path](const std::string& reason) {
        prompts_.ShowError(CannotOpenMessage(path, reason));
        return false;
    };
    const Result<std::string> bytes = ReadWholeFile(path);
    if (!bytes)
        return refuse(bytes.error().message);
    const Result<Answers> answers = ReadQuestionnaireInput(bytes.value(), ReadPdfAttachment);
    if (!answers)
        return refuse(answers.error().message);
    // Tried on a fresh questionnaire first: what it refuses leaves this window as it is.
    const Result<Answers> state = FreshState(answers.value());
    if (!state)
        return refuse(state.error().message);
    if (Modified() && !prompts_.ConfirmReplace())
        return false;

    // The window shows each change as the questionnaire reports it.
    if (const std::optional<Error> error = ApplyAnswers(state.value(), questionnaire_))
        return refuse(error->message);
    AnnounceChangedReasons();
    saveFlow_.Remember(path);
    unchangedState_ = CurrentState();
    return true;
}

void MainForm::dragEnterEvent(QDragEnterEvent* event) {
    const QList<QUrl> urls = event->mimeData()->urls();
    if (urls.size() == 1 && urls.constFirst().isLocalFile())
        event->acceptProposedAction();
}

void MainForm::dropEvent(QDropEvent* event) {
    const QList<QUrl> urls = event->mimeData()->urls();
    if (urls.size() != 1 || !urls.constFirst().isLocalFile())
        return;
    event->acceptProposedAction();
    // After the drop returns: a box shown during the drag would hold the drag source (X11).
    const std::string path = urls.constFirst().toLocalFile().toStdString();
    QMetaObject::invokeMethod(
        this, [this, path] { OpenFile(path); }, Qt::QueuedConnection);
}

void MainForm::Button2Click() {
    close();
}

void MainForm::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (shown_)
        return;
    shown_ = true;
    if (focusWidget() == nullptr)
        closeButton_->setFocus(Qt::OtherFocusReason);
}

void MainForm::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    PlaceBlocks();
}

}  // namespace vvgron
