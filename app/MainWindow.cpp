#include "app/MainWindow.h"

#include <algorithm>
#include <array>
#include <exception>
#include <span>
#include <vector>

#include <QApplication>
#include <QCursor>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFontDatabase>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSpinBox>

#include "app/ApplicationIcon.h"
#include "app/FileDrop.h"
#include "app/OptionListWidget.h"
#include "app/ScreenFit.h"
#include "app/ScreenReaderFixes.h"
#include "app/StatusLine.h"
#include "model/Catalogue.h"
#include "model/Check.h"
#include "model/FormFields.h"
#include "model/OrderCodeFill.h"
#include "model/StatusTexts.h"
#include "model/Utf8.h"
#include "system/InputFile.h"
#include "system/PdfAttachment.h"

namespace vvgron {
namespace {

// The save button's pictures, XPM images that are C arrays as well.
#include "app/resources/save-pdf-disabled.xpm"
#include "app/resources/save-pdf.xpm"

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
    {"heading", 0, 0, 968, 24, kDockTop},
    {"organisationPanel", 0, 24, 968, 86, kDockTop},
    {"rowsBackdrop", 0, 110, 968, 35, kDockTop},
    {"rowsScrollArea", 0, 113, 968, 677, kLeft | kTop | kRight | kBottom},
    {"noteLabel", 0, 797, 216, 13, kLeft | kBottom, true},
    {"noteField", 224, 794, 743, 21, kLeft | kRight | kBottom},
    {"bottomPanel", 0, 819, 968, 62, kDockBottom},
};

// The organisation's data in the organisation panel; the fields follow its width.
constexpr QSize kOrganisationArea{968, 86};
constexpr Placement kOrganisation[] = {
    {"organisationLabel", 8, 12, 144, 13, kLeft | kTop, true},
    {"organisationField", 216, 8, 737, 21, kLeft | kTop | kRight},
    {"addressLabel", 8, 36, 195, 13, kLeft | kTop, true},
    {"addressField", 216, 33, 737, 21, kLeft | kTop | kRight},
    {"contactLabel", 8, 62, 120, 13, kLeft | kTop, true},
    {"contactField", 216, 58, 737, 21, kLeft | kTop | kRight},
};

// Quantity, designation, the hidden order code and the buttons in the bottom panel.
constexpr QSize kBottomPanelArea{968, 62};
constexpr Placement kBottomPanel[] = {
    {"quantityLabel", 0, 9, 81, 13, kLeft | kTop, true},
    {"quantityField", 91, 6, 121, 22, kLeft | kTop},
    {"designationLabel", 224, 10, 189, 13, kLeft | kTop, true},
    {"designationField", 424, 6, 201, 21, kLeft | kTop},
    {"orderCodeField", 680, 6, 209, 21, kLeft | kTop},
    {"saveButton", 0, 35, 121, 25, kLeft | kBottom},
    {"closeButton", 893, 35, 75, 25, kRight | kBottom},
    {"openButton", 129, 35, 121, 25, kLeft | kBottom},
    {"fillFromCodeButton", 258, 35, 170, 25, kLeft | kBottom},
    {"statusLine", 436, 35, 449, 25, kLeft | kRight | kBottom},
};

// How a row shows its parameter's caption: as the caption cell's own one-line caption, or as
// a label at the top of the cell's inner area.
enum class Caption { CellCaption, WrappedLabel, Label };

struct RowDesign {
    ParameterIndex parameter;
    int top, height;  // within the scrolled rows
    Caption caption;
    int captionLines;  // of a caption label
    int columns;
    int listWidth, listHeight;
};

// The roles that begin the names of a row's parts, in RowPart order.
constexpr std::array<std::string_view, 5> kRowPartRoles{"parameterRow", "captionCell",
                                                        "captionLabel", "optionCell", "optionList"};
static_assert(kRowPartRoles.size() == static_cast<std::size_t>(RowPart::OptionList) + 1);

// The 24 parameter rows in ParameterIndex order; RowPartName names their parts.
constexpr int kRowWidth = 968;
constexpr int kRowsHeight = 675;
constexpr int kCaptionCellWidth = 401;
constexpr int kCaptionLineHeight = 13;
constexpr Caption kCell = Caption::CellCaption;
constexpr std::array<RowDesign, kParameterCount> kRows{{
    {RatedVoltage, 0, 20, kCell, 0, 8, 563, 18},
    {RatedCurrent, 20, 20, kCell, 0, 8, 563, 18},
    {BreakingCurrent, 40, 20, kCell, 0, 8, 563, 18},
    {RatedFrequency, 60, 20, kCell, 0, 8, 563, 18},
    {Execution, 80, 20, kCell, 0, 2, 563, 18},
    {PhaseBarriers, 100, 20, kCell, 0, 8, 563, 18},
    {InterrupterType, 120, 20, kCell, 0, 2, 563, 18},
    {PhaseDistance, 140, 20, kCell, 0, 8, 563, 18},
    {TerminalDistance, 160, 20, kCell, 0, 8, 563, 18},
    {MotorDriveVoltage, 180, 20, kCell, 0, 8, 563, 18},
    {OperatingVoltage, 200, 20, kCell, 0, 8, 563, 18},
    {ShuntTripCoil, 220, 75, Caption::WrappedLabel, 1, 1, 563, 72},
    {UndervoltageInstant, 295, 20, kCell, 0, 8, 563, 18},
    {UndervoltageDelayed, 315, 20, kCell, 0, 8, 563, 18},
    {ClosingBlockMagnet, 335, 39, Caption::WrappedLabel, 2, 8, 563, 18},
    {AntiPumping, 374, 20, kCell, 0, 8, 563, 18},
    {TruckInterlock, 394, 20, kCell, 0, 8, 563, 18},
    {SecondaryOpenCircuit, 414, 20, kCell, 0, 8, 563, 18},
    {EarthingMethod, 434, 75, Caption::WrappedLabel, 1, 1, 563, 72},
    {Dimensions, 509, 39, Caption::WrappedLabel, 1, 1, 563, 36},
    {Framing, 548, 20, kCell, 0, 8, 563, 18},
    {TerminalRow, 568, 20, kCell, 0, 8, 563, 18},
    {SecondaryDiagram, 588, 39, Caption::WrappedLabel, 1, 1, 563, 36},
    {SparePartsKit, 627, 48, Caption::Label, 1, 1, 48, 44},
}};
// Row i shows list i, which the rules and the answers know by that index.
static_assert(std::ranges::all_of(kRows, [](const RowDesign& row) {
    return &row == &kRows[static_cast<std::size_t>(row.parameter)];
}));

// The spare-parts memo beside the narrow list of the last row, within its option cell; it
// takes what the row gains in width.
constexpr QRect kMemoGeometry{49, 1, 512, 44};
constexpr int kMemoRightGap = 4;
constexpr int kMinimumMemoWidth = 160;
// A list stands 1 pixel inside its cell's inner area on either side.
constexpr int kListFrameGap = 2;
// Room after an option's text, so that its last glyph is not clipped.
constexpr int kTextEndGap = 2;
// A cell's frame line on either side of its inner area.
constexpr int kCellFrame = 2;

// Arial and its metric twins, in the order in which fontconfig's metric aliases stand them
// in for Arial.
constexpr std::array<const char*, 3> kArialFaces{"Arial", "Arimo", "Liberation Sans"};

// The designed faces are Windows fonts. Where one is missing, Arial's metric twin keeps the
// designed text widths; the generic sans face that fontconfig would offer instead is wider
// and clips the labels. The installed families are looked up as they are, which costs
// nothing once Qt has listed them: hasFamily would have fontconfig resolve the name as an
// alias, and asking Qt for a missing "Arial" has fontconfig sort every face for a stand-in.
QFont DesignedFont(const QString& family, int pixelSize) {
    const QStringList installed = QFontDatabase::families();
    QString chosen = family;
    if (!installed.contains(family, Qt::CaseInsensitive)) {
        const auto* twin = std::ranges::find_if(kArialFaces, [&installed](const char* face) {
            return installed.contains(QLatin1String(face), Qt::CaseInsensitive);
        });
        // With none of them installed fontconfig picks Arial's stand-in, as it would anyway.
        chosen = QLatin1String(twin != kArialFaces.end() ? *twin : kArialFaces.front());
    }
    QFont font(chosen);
    font.setPixelSize(pixelSize);
    return font;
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

QLabel* MakeLabel(const QString& name, const QString& text, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setObjectName(name);
    label->setTextFormat(Qt::PlainText);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    return label;
}

// A parameter row's cell: the window colour inside a flat one-pixel line.
void MakeCell(QFrame& cell, const QString& name) {
    cell.setObjectName(name);
    cell.setFrameStyle(QFrame::Box | QFrame::Plain);
    cell.setLineWidth(1);
    cell.setBackgroundRole(QPalette::Base);
    cell.setAutoFillBackground(true);
}

// The information box's text after the parameters were filled from `code`: each part that
// was a choice on a line of its own.
std::string FillReport(const std::string& code, const std::vector<OrderCodeChoice>& choices) {
    std::string report = "Параметры заполнены по коду заказа «" + code + "».";
    if (!choices.empty()) {
        report += " Код допускает несколько вариантов в этих позициях; проверьте выбор:";
        for (const OrderCodeChoice& choice : choices) report += "\n" + ChoiceText(choice);
    }
    return report;
}

// The error box's text when the file at `path` does not open, for `reason` as the reader
// gives it, and what the user can do next.
std::string CannotOpenMessage(const std::string& path, const std::string& reason) {
    return "Не удалось открыть файл «" + path + "»: " + reason +
           "\n\nДанные в окне не изменены. Откройте опросный лист, сохранённый этой программой "
           "(PDF), или файл ответов (JSON).";
}

}  // namespace

std::string RowPartName(RowPart part, int parameter) {
    VVGRON_EXPECTS(parameter >= 0 && parameter < kParameterCount);
    std::string name(kRowPartRoles[static_cast<std::size_t>(part)]);
    name += '_';
    name += ParameterCatalogue[parameter].identifier;
    return name;
}

std::string RowName(int parameter) {
    return RowPartName(RowPart::Row, parameter);
}

std::string ListName(int parameter) {
    return RowPartName(RowPart::OptionList, parameter);
}

// The lists' requests go to the window's questionnaire; after a click report the rules have
// run, so every list tells of the reasons that changed.
class MainWindow::ListRequests final : public OptionListRequests {
public:
    explicit ListRequests(MainWindow& window) : window_(window) {}
    void SetCurrentItem(int list, int item) override {
        window_.questionnaire_.SetCurrentItem(list, item);
    }
    bool Toggle(int list, int item) override { return window_.questionnaire_.Toggle(list, item); }
    void ReportClick(int list) override {
        const CheckedOptions before = CheckedOptionsOf(window_.questionnaire_);
        window_.questionnaire_.ReportClick(list);
        window_.AnnounceChangedReasons();
        window_.TellMovedChoices(list, before);
    }

private:
    MainWindow& window_;
};

class MainWindow::MemoEdit final : public QPlainTextEdit {
public:
    explicit MemoEdit(QWidget* parent) : QPlainTextEdit(parent) {
        setObjectName(QStringLiteral("sparePartsMemo"));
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
        setPlainText(QString::fromUtf8(text).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
    }
};

MainWindow::MainWindow(SavePrompts* prompts, MetricsLoader loadMetrics)
    : listRequests_(std::make_unique<ListRequests>(*this)),
      ownPrompts_(prompts != nullptr ? nullptr : std::make_unique<DialogSavePrompts>(this)),
      prompts_(prompts != nullptr ? *prompts : *ownPrompts_),
      loadMetrics_(std::move(loadMetrics)),
      saveFlow_(prompts_, loadMetrics_),
      history_(questionnaire_) {
    setObjectName(QStringLiteral("MainWindow"));
    setWindowIcon(ApplicationIcon());
    setFont(DesignedFont(QStringLiteral("MS Sans Serif"), 11));
    InstallPanelAccessibility();  // before any frame's interface is made
    InstallLineEditAccessibility();

    CreateBlocks();
    SetUpScreenReaders();
    SetKeyboardOrder();
    resize(kMainWindowWidth, kMainWindowHeight);
    PlaceBlocks();
    FitToScreen(*this, size());

    for (const FormFieldRow& row : kFormFields) ShowField(row.field);
    questionnaire_.SetChangeHandler([this](const QuestionnaireChange& change) {
        ShowChange(change);
        NoteChange(change);
    });
    unchangedState_ = CurrentState();
    CreateEditingCommands();
}

// The children go first: the lists they show belong to the questionnaire.
MainWindow::~MainWindow() {
    questionnaire_.SetChangeHandler({});
    disconnect(qApp, nullptr, this, nullptr);  // the focus leaves the children as they go
    qDeleteAll(findChildren<QWidget*>(Qt::FindDirectChildrenOnly));
}

void MainWindow::CreateBlocks() {
    auto* heading =
        MakeLabel(QStringLiteral("heading"),
                  QStringLiteral(" Данные организации, заполнившей опросный лист"), this);
    heading->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    heading->setLineWidth(1);
    // In the palette's text colour, so that it reads in a dark palette too.
    heading->setFont(DesignedFont(QStringLiteral("Arial Unicode MS"), 15));

    auto* organisationPanel = new QFrame(this);
    organisationPanel->setObjectName(QStringLiteral("organisationPanel"));
    organisationPanel->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    organisationPanel->setLineWidth(1);
    CreateLineField(FormField::Organisation, "organisationField", "organisationLabel",
                    organisationPanel);
    CreateLineField(FormField::Address, "addressField", "addressLabel", organisationPanel);
    CreateLineField(FormField::Contact, "contactField", "contactLabel", organisationPanel);

    // Created before the scroll area, which covers all of it but its top 3 pixels.
    auto* rowsBackdrop = new QWidget(this);
    rowsBackdrop->setObjectName(QStringLiteral("rowsBackdrop"));

    rowsScrollArea_ = new QScrollArea(this);
    rowsScrollArea_->setObjectName(QStringLiteral("rowsScrollArea"));
    rowsScrollArea_->setFrameShape(QFrame::NoFrame);
    rowsScrollArea_->setFocusPolicy(Qt::NoFocus);
    // A window lower (or narrower) than the rows would cut them off; the bars keep them in reach.
    rowsScrollArea_->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    rowsScrollArea_->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    auto* rows = new QWidget;
    rows->resize(kRowWidth, kRowsHeight);
    CreateRows(*rows);
    rowsScrollArea_->setWidget(rows);
    // Whatever takes the focus among the rows, by Tab, by a click or by the rules, is shown.
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) {
        QWidget* rows = rowsScrollArea_->widget();
        if (now == nullptr || !rows->isAncestorOf(now))
            return;
        // The whole control, not only a text cursor, as ensureWidgetVisible would have it.
        const QRect shown(now->mapTo(rows, QPoint(0, 0)), now->size());
        const int halfWidth = shown.width() / 2, halfHeight = shown.height() / 2;
        rowsScrollArea_->ensureVisible(shown.left() + halfWidth, shown.top() + halfHeight,
                                       shown.width() - halfWidth, shown.height() - halfHeight);
    });

    CreateLineField(FormField::Note, "noteField", "noteLabel", this);

    auto* bottomPanel = new QWidget(this);
    bottomPanel->setObjectName(QStringLiteral("bottomPanel"));
    QLabel* quantityLabel =
        MakeLabel(QStringLiteral("quantityLabel"),
                  QString::fromUtf8(FormFieldRowOf(FormField::Quantity).label), bottomPanel);
    quantityField_ = new QSpinBox(bottomPanel);
    quantityField_->setObjectName(QStringLiteral("quantityField"));
    quantityField_->setRange(kMinQuantity, kMaxQuantity);
    quantityLabel->setBuddy(quantityField_);
    connect(quantityField_, &QSpinBox::valueChanged, this,
            [this](int quantity) { questionnaire_.SetQuantity(quantity); });
    CreateLineField(FormField::Designation, "designationField", "designationLabel", bottomPanel);
    QLineEdit* orderCodeField =
        CreateLineField(FormField::OrderCode, "orderCodeField", nullptr, bottomPanel);
    orderCodeField->hide();  // the order code is kept for the document, never shown

    // Decoded from the arrays built in: a file would have Qt load its image format plugins.
    QIcon saveIcon;
    saveIcon.addPixmap(QPixmap(kSavePdfPicture), QIcon::Normal);
    saveIcon.addPixmap(QPixmap(kSavePdfDisabledPicture), QIcon::Disabled);
    saveButton_ = new QPushButton(saveIcon, QStringLiteral("&Сохранить в pdf"), bottomPanel);
    saveButton_->setObjectName(QStringLiteral("saveButton"));
    saveButton_->setIconSize(QSize(16, 16));
    closeButton_ = new QPushButton(QStringLiteral("&Закрыть"), bottomPanel);
    closeButton_->setObjectName(QStringLiteral("closeButton"));
    openButton_ = new QPushButton(QStringLiteral("&Открыть pdf"), bottomPanel);
    openButton_->setObjectName(QStringLiteral("openButton"));
    fillFromCodeButton_ = new QPushButton(QStringLiteral("Заполнить по &коду заказа"), bottomPanel);
    fillFromCodeButton_->setObjectName(QStringLiteral("fillFromCodeButton"));
    statusLine_ = new StatusLine(bottomPanel);
    // Enter presses the focused button, as Space does.
    for (QPushButton* button : {saveButton_, openButton_, fillFromCodeButton_, closeButton_})
        button->setAutoDefault(true);
    connect(saveButton_, &QPushButton::clicked, this, &MainWindow::Save);
    connect(closeButton_, &QPushButton::clicked, this, &MainWindow::CloseWindow);
    connect(openButton_, &QPushButton::clicked, this, &MainWindow::Open);
    connect(fillFromCodeButton_, &QPushButton::clicked, this, &MainWindow::FillFromCode);
    setAcceptDrops(true);
}

QLineEdit* MainWindow::CreateLineField(FormField field, const char* name, const char* labelName,
                                       QWidget* parent) {
    const QString fieldName = QString::fromUtf8(FormFieldRowOf(field).label);
    QLabel* label =
        labelName != nullptr ? MakeLabel(QLatin1String(labelName), fieldName, parent) : nullptr;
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

void MainWindow::CreateRows(QWidget& rowsParent) {
    for (int i = 0; i < kParameterCount; ++i) {
        const RowDesign& design = kRows[i];
        auto* row = new QWidget(&rowsParent);
        const auto partName = [i](RowPart part) {
            return QString::fromStdString(RowPartName(part, i));
        };
        row->setObjectName(partName(RowPart::Row));
        row->setGeometry(0, design.top, kRowWidth, design.height);

        const QString caption = QString::fromUtf8(ParamNames[i]);
        QFrame* captionCell = nullptr;
        if (design.caption == Caption::CellCaption) {
            auto* cellCaption = new QLabel(caption, row);
            cellCaption->setTextFormat(Qt::PlainText);
            cellCaption->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
            cellCaption->setMargin(3);
            captionCell = cellCaption;
        } else {
            captionCell = new QFrame(row);
            QLabel* label = MakeLabel(partName(RowPart::CaptionLabel), caption, captionCell);
            label->setWordWrap(design.caption == Caption::WrappedLabel);
            // At 3, 3 of the area inside the frame line, as wide as that area's inner part.
            label->setGeometry(4, 4, kCaptionCellWidth - 8,
                               kCaptionLineHeight * design.captionLines);
        }
        MakeCell(*captionCell, partName(RowPart::CaptionCell));
        captionCell->setGeometry(0, 0, kCaptionCellWidth, design.height);

        auto* optionCell = new QFrame(row);
        MakeCell(*optionCell, partName(RowPart::OptionCell));
        optionCell->setGeometry(kCaptionCellWidth, 0, kRowWidth - kCaptionCellWidth, design.height);
        // The area inside the frame line clips the list, as the cell's client area does.
        auto* client = new QWidget(optionCell);
        client->setGeometry(optionCell->contentsRect());

        auto* list =
            new OptionListWidget(questionnaire_.List(i), *listRequests_, design.columns, client);
        list->setObjectName(partName(RowPart::OptionList));
        list->setGeometry(1, 1, design.listWidth, design.listHeight);
        list->setAccessibleName(caption);
        list->SetReasonSource(
            [this, i](int option) { return questionnaire_.UnavailableReason(i, option); });
        listWidgets_[i] = list;

        if (i == SparePartsKit) {
            sparePartsMemo_ = new MemoEdit(client);
            sparePartsMemo_->setGeometry(kMemoGeometry);
            sparePartsMemo_->setAccessibleName(
                QString::fromUtf8(FormFieldRowOf(FormField::SpareParts).label));
            connect(sparePartsMemo_, &QPlainTextEdit::textChanged, this, [this] {
                questionnaire_.SetText(FormField::SpareParts, sparePartsMemo_->Text());
            });
        }
    }
}

// Tab follows the screen: the organisation's fields, the rows from the top down (the memo
// after its list), the note, the quantity, the designation, the buttons from left to right.
void MainWindow::SetKeyboardOrder() {
    const auto line = [this](FormField field) {
        return lineFields_[static_cast<std::size_t>(field)];
    };
    std::vector<QWidget*> order{line(FormField::Organisation), line(FormField::Address),
                                line(FormField::Contact)};
    for (int parameter = 0; parameter < kParameterCount; ++parameter) {
        order.push_back(listWidgets_[parameter]);
        if (parameter == SparePartsKit)
            order.push_back(sparePartsMemo_);
    }
    order.insert(order.end(), {line(FormField::Note), quantityField_, line(FormField::Designation),
                               saveButton_, openButton_, fillFromCodeButton_, closeButton_});
    for (std::size_t i = 1; i < order.size(); ++i) setTabOrder(order[i - 1], order[i]);
}

void MainWindow::PlaceBlocks() {
    const QRect area = rect().adjusted(kMainWindowMargin, kMainWindowMargin, -kMainWindowMargin,
                                       -kMainWindowMargin);
    Place(*this, kBlocks, area, kLayoutArea);
    if (auto* organisationPanel =
            findChild<QWidget*>(QStringLiteral("organisationPanel"), Qt::FindDirectChildrenOnly)) {
        Place(*organisationPanel, kOrganisation, organisationPanel->rect(), kOrganisationArea);
    }
    if (auto* bottomPanel =
            findChild<QWidget*>(QStringLiteral("bottomPanel"), Qt::FindDirectChildrenOnly)) {
        Place(*bottomPanel, kBottomPanel, bottomPanel->rect(), kBottomPanelArea);
    }
    // The rows fill the area beside the bar that a lower area shows.
    const bool rowsCut = rowsScrollArea_->height() < kRowsHeight;
    const int bar = rowsCut ? rowsScrollArea_->verticalScrollBar()->sizeHint().width() : 0;
    WidenRows(rowsScrollArea_->width() - bar);
}

int MainWindow::NarrowestRows() {
    // Asked on every resize; the options' widths change only with their font.
    const QFont& font = listWidgets_[0]->font();
    if (narrowestRows_ > 0 && font == measuredFont_)
        return narrowestRows_;
    int narrowestInner = kMemoGeometry.left() + kMinimumMemoWidth + kMemoRightGap;
    for (int i = 0; i < kParameterCount; ++i) {
        if (i == SparePartsKit)
            continue;
        const OptionListWidget& list = *listWidgets_[i];
        int widestText = 0;
        for (int option = 0; option < list.List().OptionCount(); ++option) {
            widestText =
                std::max(widestText, list.fontMetrics().horizontalAdvance(
                                         QString::fromUtf8(list.List().OptionText(option))));
        }
        // The narrowest width whose column (OptionListWidget::ColumnWidth) holds the text.
        const int columns = list.Columns();
        const int column = OptionListWidget::kCheckAreaWidth + widestText + kTextEndGap;
        narrowestInner = std::max(narrowestInner, columns * column - columns + 3 + kListFrameGap);
    }
    measuredFont_ = font;
    narrowestRows_ = kCaptionCellWidth + kCellFrame + narrowestInner;
    return narrowestRows_;
}

void MainWindow::WidenRows(int width) {
    QWidget* rows = rowsScrollArea_->widget();
    width = std::max(width, NarrowestRows());
    if (rows->width() == width)
        return;
    rows->resize(width, kRowsHeight);
    for (int i = 0; i < kParameterCount; ++i) {
        const RowDesign& design = kRows[i];
        // The list sits in the option cell's client area, the cell in its row (CreateRows).
        QWidget* client = listWidgets_[i]->parentWidget();
        auto* optionCell = static_cast<QFrame*>(client->parentWidget());
        QWidget* row = optionCell->parentWidget();
        row->resize(width, design.height);
        optionCell->resize(width - kCaptionCellWidth, design.height);
        client->setGeometry(optionCell->contentsRect());
        if (i == SparePartsKit) {
            sparePartsMemo_->resize(client->width() - kMemoGeometry.left() - kMemoRightGap,
                                    kMemoGeometry.height());
        } else {
            listWidgets_[i]->resize(client->width() - kListFrameGap, design.listHeight);
        }
    }
}

void MainWindow::ShowChange(const QuestionnaireChange& change) {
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
void MainWindow::ShowField(FormField field) {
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
            const QString text = QString::fromUtf8(form.*row.text);
            if (edit.text() != text)
                edit.setText(text);
            break;
        }
    }
}

void MainWindow::AnnounceChangedReasons() {
    for (OptionListWidget* shown : listWidgets_) shown->AnnounceChangedReasons();
}

void MainWindow::SetUpScreenReaders() {
    for (QLineEdit* field : lineFields_) {
        if (field != nullptr)
            SelectAfterFocusIsTold(*field);
    }
    for (int i = 0; i < kParameterCount; ++i) {
        connect(listWidgets_[i], &OptionListWidget::FocusedByKeyboard, this,
                [this, i] { TellUnavailableOptions(i); });
    }
}

void MainWindow::TellMovedChoices(int chosen, const CheckedOptions& before) {
    const std::string sentence =
        MovedChoicesSentence(chosen, before, CheckedOptionsOf(questionnaire_));
    if (!sentence.empty())
        statusLine_->Show(QString::fromStdString(sentence));
}

void MainWindow::TellUnavailableOptions(int parameter) {
    const std::string sentence =
        UnavailableOptionsSentence(parameter, CheckedOptionsOf(questionnaire_));
    if (!sentence.empty())
        statusLine_->Show(QString::fromStdString(sentence));
}

void MainWindow::Save() {
    RecordStep();
    if (saveFlow_.Save(questionnaire_)) {
        unchangedState_ = CurrentState();
        FileOpenedOrSaved(saveFlow_.RememberedFileName());
    }
}

void MainWindow::Open() {
    if (const std::optional<std::string> path = prompts_.AskOpenFileName())
        OpenFile(*path);
}

void MainWindow::FillFromCode() {
    const std::optional<std::string> code =
        prompts_.AskOrderCode(questionnaire_.Fields().orderCode);
    if (!code)
        return;
    // The window shows each change as the questionnaire reports it; a refusal changes nothing.
    const auto filled = FillFromOrderCode(*code, questionnaire_);
    if (const auto* fault = std::get_if<OrderCodeFault>(&filled)) {
        prompts_.ShowError("Код для заказа «" + *code + "» не принят: " + fault->message);
        return;
    }
    AnnounceChangedReasons();
    prompts_.ShowFillReport(FillReport(*code, std::get<OrderCodeFill>(filled).choices));
}

Answers MainWindow::CurrentState() const {
    return AnswersOf(questionnaire_);
}

bool MainWindow::Modified() const {
    return CurrentState() != unchangedState_;
}

bool MainWindow::OpenFile(const std::string& path) {
    // Nothing may escape into the event loop: an exhausted memory, say, ends in the error box.
    try {
        return OpenFileOnce(path);
    } catch (const std::exception& failure) {
        prompts_.ShowError(CannotOpenMessage(path, failure.what()));
        return false;
    }
}

bool MainWindow::OpenFileOnce(const std::string& path) {
    const auto refuse = [this, &path](const std::string& reason) {
        prompts_.ShowError(CannotOpenMessage(path, reason));
        return false;
    };
    const Result<std::string> bytes = ReadWholeFile(path);
    if (!bytes)
        return refuse(bytes.error().message);
    if (const auto missing = PdfReaderMissingFor(bytes.value()))
        return refuse(missing->message);
    // Tried on a fresh questionnaire first: what it refuses leaves this window as it is.
    const Result<OpenedQuestionnaire> opened =
        OpenQuestionnaireInput(bytes.value(), ReadPdfAttachment, loadMetrics_);
    if (!opened)
        return refuse(opened.error().message);
    RecordStep();
    if (Modified() && !prompts_.ConfirmReplace(path))
        return false;

    // The window shows each change as the questionnaire reports it.
    if (const std::optional<Error> error =
            ApplyAnswers(AnswersOf(opened.value().questionnaire), questionnaire_))
        return refuse(error->message);
    AnnounceChangedReasons();
    if (const std::vector<OrderCodeChoice>& choices = opened.value().choices; !choices.empty())
        prompts_.ShowFillReport(FillReport(opened.value().answers.form.orderCode, choices));
    saveFlow_.Remember(path);
    unchangedState_ = CurrentState();
    RecordStep(true);
    FileOpenedOrSaved(path);
    return true;
}

void MainWindow::dragEnterEvent(QDragEnterEvent* event) {
    fileDrop_.Enter(*event);
}

void MainWindow::dragMoveEvent(QDragMoveEvent* event) {
    fileDrop_.Consider(*event);
}

void MainWindow::dragLeaveEvent(QDragLeaveEvent* /*event*/) {
    ShowDropOutcome({{}, fileDrop_.Leave(rect().contains(mapFromGlobal(QCursor::pos())))});
}

void MainWindow::dropEvent(QDropEvent* event) {
    ShowDropOutcome(fileDrop_.Drop(*event));
}

void MainWindow::ShowDropOutcome(const FileDrop& drop) {
    if (drop.path.isEmpty() && drop.refusal.empty())
        return;
    // After the drag has ended: a box shown during it would hold the drag source (X11).
    QMetaObject::invokeMethod(
        this,
        [this, drop] {
            if (drop.path.isEmpty()) {
                prompts_.ShowError(drop.refusal);
            } else {
                OpenFile(drop.path.toStdString());
            }
        },
        Qt::QueuedConnection);
}

void MainWindow::CloseWindow() {
    close();
}

void MainWindow::FocusFirstField() {
    lineFields_[static_cast<std::size_t>(FormField::Organisation)]->setFocus(Qt::OtherFocusReason);
}

bool MainWindow::OpenFileAtStart(const std::string& path) {
    const bool opened = OpenFile(path);
    // The rules may have given the memo the focus; the window starts where it always does.
    FocusFirstField();
    return opened;
}

void MainWindow::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (shown_)
        return;
    shown_ = true;
    FocusFirstField();
}

void MainWindow::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    PlaceBlocks();
}

}  // namespace vvgron
