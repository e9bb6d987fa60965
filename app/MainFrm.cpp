#include "MainFrm.h"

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

#include "FormFields.h"
#include "OptionListWidget.h"
#include "PlainControls.h"
#include "SavedQuestionnaire.h"
#include "Utf8.h"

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

QString FieldLabel(FieldId field) {
    return FromUtf8(FieldOf(field).label);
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

class MainForm::RowPanel final : public QWidget, public RowControl {
public:
    using QWidget::QWidget;
    std::int32_t Top() const override { return y(); }
    void SetTop(std::int32_t top) override { move(x(), top); }
    bool Visible() const override { return !isHidden(); }
};

// A one-line field that holds at most its row's maxLength, the limit that the answers keep.
class MainForm::LineField final : public QLineEdit, public TextField {
public:
    LineField(const char* name, FieldId field, QWidget* parent) : QLineEdit(parent) {
        setObjectName(QLatin1String(name));
        setMaxLength(static_cast<int>(FieldOf(field).maxLength));
    }
    std::string Text() const override { return text().toStdString(); }
    void SetText(std::string_view value) override { setText(FromUtf8(value)); }
};

class MainForm::MemoEdit final : public QPlainTextEdit, public MemoControl {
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
    bool Visible() const override { return !isHidden(); }
    void SetVisible(bool visible) override { setVisible(visible); }
    // Qt separates lines by '\n' (U+2029 inside the document); the model by CR LF.
    std::string Text() const override {
        return toPlainText().replace(QLatin1Char('\n'), QStringLiteral("\r\n")).toStdString();
    }
    void SetText(std::string_view text) override {
        setPlainText(FromUtf8(text).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
    }
    void FocusAndSelectAll() override {
        setFocus(Qt::OtherFocusReason);
        selectAll();
    }
};

MainForm::MainForm(SavePrompts* prompts, MetricsLoader loadMetrics)
    : questionnaire_(*this),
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

    questionnaire_.ReportCreatedOptions();
}

// The children go first: the lists they show belong to the questionnaire.
MainForm::~MainForm() {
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
    // Each label is its field's buddy, so a screen reader names the field by it.
    QLabel* organisationLabel =
        MakeLabel("Label4", FieldLabel(FieldId::Organisation), organisationPanel);
    organisationField_ = new LineField("Edit3", FieldId::Organisation, organisationPanel);
    organisationLabel->setBuddy(organisationField_);
    QLabel* addressLabel = MakeLabel("Label5", FieldLabel(FieldId::Address), organisationPanel);
    addressField_ = new LineField("Edit4", FieldId::Address, organisationPanel);
    addressLabel->setBuddy(addressField_);
    QLabel* contactLabel = MakeLabel("Label6", FieldLabel(FieldId::Contact), organisationPanel);
    contactField_ = new LineField("Edit5", FieldId::Contact, organisationPanel);
    contactLabel->setBuddy(contactField_);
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

    QLabel* noteLabel = MakeLabel("Label8", FieldLabel(FieldId::Note), this);
    noteField_ = new LineField("Edit6", FieldId::Note, this);
    noteLabel->setBuddy(noteField_);

    auto* bottomPanel = new QWidget(this);
    bottomPanel->setObjectName(QStringLiteral("Panel1"));
    QLabel* quantityLabel = MakeLabel("Label7", QStringLiteral("Количество, шт."), bottomPanel);
    quantityField_ = new QSpinBox(bottomPanel);
    quantityField_->setObjectName(QStringLiteral("SpinEdit1"));
    quantityField_->setRange(1, 999999);
    quantityField_->setValue(1);
    quantityLabel->setBuddy(quantityField_);
    QLabel* designationLabel = MakeLabel("Label2", FieldLabel(FieldId::Designation), bottomPanel);
    designationField_ = new LineField("Edit2", FieldId::Designation, bottomPanel);
    designationLabel->setBuddy(designationField_);
    orderCodeField_ = new LineField("Edit1", FieldId::OrderCode, bottomPanel);
    orderCodeField_->hide();  // the order code is kept for the document, never shown
    orderCodeField_->setAccessibleName(FieldLabel(FieldId::OrderCode));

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

void MainForm::CreateRows(QWidget& rowsParent) {
    for (int i = 0; i < kParameterCount; ++i) {
        const RowDesign& design = kRows[i];
        auto* row = new RowPanel(&rowsParent);
        row->setObjectName(QString::fromStdString(RowName(i)));
        row->setGeometry(0, design.top, kRowWidth, design.height);
        rowPanels_[i] = row;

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

        auto* list = new OptionListWidget(questionnaire_.List(i), design.columns, client);
        list->setObjectName(QString::fromStdString(ListName(i)));
        list->setGeometry(1, 1, design.listWidth, design.listHeight);
        list->setAccessibleName(caption);
        list->SetReasonSource(
            [this, i](int option) { return questionnaire_.UnavailableReason(i, option); });
        connect(list, &OptionListWidget::clicked, this, [this, list] {
            questionnaire_.CheckListBoxClick(list->List());
            for (OptionListWidget* shown : listWidgets_) shown->AnnounceChangedReasons();
        });
        listWidgets_[i] = list;

        if (i == SparePartsKit) {
            sparePartsMemo_ = new MemoEdit(client);
            sparePartsMemo_->setGeometry(kMemoGeometry);
            sparePartsMemo_->setAccessibleName(FieldLabel(FieldId::SpareParts));
        }
    }
}

void MainForm::SetKeyboardOrder() {
    std::vector<QWidget*> order{closeButton_,       saveButton_,       openButton_,
                                orderCodeField_,    designationField_, quantityField_,
                                organisationField_, addressField_,     contactField_};
    for (int parameter : kListKeyboardOrder) {
        order.push_back(listWidgets_[parameter]);
        if (parameter == SparePartsKit)
            order.push_back(sparePartsMemo_);
    }
    order.push_back(noteField_);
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

RowControl* MainForm::FindRow(std::string_view name) {
    for (RowPanel* row : rowPanels_) {
        if (EqualsIgnoringCase(name, row->objectName().toStdString()))
            return row;
    }
    return nullptr;
}

OptionList* MainForm::FindList(std::string_view name) {
    for (OptionListWidget* list : listWidgets_) {
        if (EqualsIgnoringCase(name, list->objectName().toStdString()))
            return &list->List();
    }
    return nullptr;
}

MemoControl& MainForm::Memo() {
    return *sparePartsMemo_;
}
TextField& MainForm::OrderCodeField() {
    return *orderCodeField_;
}
TextField& MainForm::DesignationField() {
    return *designationField_;
}

WindowFields MainForm::Fields() const {
    WindowFields fields;
    fields.organisation = organisationField_->Text();
    fields.address = addressField_->Text();
    fields.contact = contactField_->Text();
    fields.note = noteField_->Text();
    fields.designation = designationField_->Text();
    fields.orderCode = orderCodeField_->Text();
    fields.quantity = quantityField_->value();
    fields.spareParts = sparePartsMemo_->Text();
    return fields;
}

void MainForm::Button1Click() {
    if (saveFlow_.Save(questionnaire_, Fields()))
        unchangedState_ = CurrentState();
}

void MainForm::Button3Click() {
    if (const std::optional<std::string> path = prompts_.AskOpenFileName())
        OpenFile(*path);
}

Answers MainForm::CurrentState() const {
    return AnswersOf(Fields(), questionnaire_.Selection());
}

bool MainForm::Modified() const {
    return unchangedState_ && CurrentState() != *unchangedState_;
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
    const Result<Answers> answers = ReadQuestionnaireInput(bytes.value());
    if (!answers)
        return refuse(answers.error().message);
    // Tried on a fresh questionnaire first: what it refuses leaves this window as it is.
    const Result<Answers> state = FreshWindowState(answers.value());
    if (!state)
        return refuse(state.error().message);
    if (Modified() && !prompts_.ConfirmReplace())
        return false;

    if (const std::optional<Error> error = ApplyAnswers(state.value(), questionnaire_, *this))
        return refuse(error->message);
    organisationField_->SetText(state.value().organisation);
    addressField_->SetText(state.value().address);
    contactField_->SetText(state.value().contact);
    noteField_->SetText(state.value().note);
    quantityField_->setValue(state.value().quantity);
    for (OptionListWidget* shown : listWidgets_) shown->AnnounceChangedReasons();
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
    questionnaire_.FormShow();
    unchangedState_ = CurrentState();
    if (focusWidget() == nullptr)
        closeButton_->setFocus(Qt::OtherFocusReason);
}

void MainForm::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    PlaceBlocks();
}

}  // namespace vvgron
