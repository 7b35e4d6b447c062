/*
 * Builds a page setup dialog over a TPreviewPrinter and moves values between its controls and the
 * printer's units, orientation and text options. Fill copies the printer into the controls.
 * TakeBack parses the six margin edits and, only when all of them parse, Take writes every control
 * back; OK accepts only after that succeeds. Each radio button group carries enum values as button
 * ids, so checkedId converts straight back to the enum. TFormSettings is loaded in the constructor
 * with value saving off, and stores the control values only when Set as Default is confirmed.
 * ReadDefaults runs those stored values into a printer through a form that is never shown.
 */
#include "controls/media/page_setup_form.h"

#include "controls/media/font_dialog.h"
#include "controls/media/form_settings.h"
#include "controls/media/preview_printer.h"
#include "platform/dialogs.h"
#include "platform/qt/form_show.h"

#include <QButtonGroup>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPageSetupDialog>
#include <QPrinter>
#include <QPushButton>
#include <QRadioButton>
#include <QShowEvent>
#include <QStyle>

#include <cmath>

namespace lumeno {

// Parsed margins in the printer's units. An empty optional marks an edit whose text did not parse,
// and Take then keeps the printer's old value for that field.
struct TPageSetupForm::TNumbers {
    std::optional<double> MarginLeft, MarginTop, MarginRight, MarginBottom, HeaderMargin, FooterMargin;
};

namespace {

// Creates a widget owned by parent, so Qt deletes it with the form, and gives it an object name.
template <typename T> T* Make(QWidget* parent, const char* name)
{
    auto* w = new T(parent);
    w->setObjectName(QString::fromLatin1(name));
    return w;
}

// The tag becomes the button's id in group, so group->checkedId() later returns it; Take casts
// those ids back to the enums.
QRadioButton* MakeRadio(QWidget* parent, const char* name, const QString& text, QButtonGroup* group, int tag)
{
    auto* radio = Make<QRadioButton>(parent, name);
    radio->setText(text);
    group->addButton(radio, tag);
    return radio;
}

// Three decimals in the user's locale, e.g. 0.5 becomes "0.500", or "0,500" where the comma is the
// decimal separator, which is the form ParseNumber reads back.
QString FormatNumber(double value)
{
    return QLocale().toString(value, 'f', 3);
}

// Uses the same locale as FormatNumber and trims surrounding spaces first. An empty edit, text
// that does not convert, or a value that is not finite gives an empty optional.
std::optional<double> ParseNumber(const QLineEdit& edit)
{
    bool ok = false;
    const double value = QLocale().toDouble(edit.text().trimmed(), &ok);
    if (!ok || !std::isfinite(value))
        return std::nullopt;
    return value;
}

// Label text such as "Serif 10 pt"; Qt reports a point size of -1 for a font sized in pixels.
QString FontText(const QFont& font)
{
    return QStringLiteral("%1 %2 pt").arg(font.family()).arg(font.pointSize());
}

// A tag that no button in group carries leaves the group's checked state as it was.
void Check(QButtonGroup* group, int tag)
{
    if (QAbstractButton* button = group->button(tag))
        button->setChecked(true);
}

QLabel* Heading(QWidget* parent, const QString& text)
{
    auto* label = new QLabel(text, parent);
    QFont font = label->font();
    font.setBold(true);
    label->setFont(font);
    return label;
}

// A row inside the grid: the grid's differing spacings leave a nested
// layout without any, so it takes the style's own.
QHBoxLayout* NestedRow(const QWidget& owner)
{
    auto* row = new QHBoxLayout;
    const int spacing = owner.style()->pixelMetric(QStyle::PM_LayoutHorizontalSpacing);
    // pixelMetric returns a negative value when the style leaves this spacing to the layout; 6
    // pixels is used then.
    row->setSpacing(spacing >= 0 ? spacing : 6);
    return row;
}

// The first widget supplies the style, so the list must not be empty. The trailing stretch keeps
// the widgets packed to the left of the row.
QHBoxLayout* Row(std::initializer_list<QWidget*> widgets)
{
    QHBoxLayout* row = NestedRow(**widgets.begin());
    for (QWidget* w : widgets)
        row->addWidget(w);
    row->addStretch(1);
    return row;
}

} // namespace

// Controls must exist before they are arranged, connected and loaded by TFormSettings.
// SavePosition is on but SaveValues is off; only SetDefaultButClick turns it on. Fill is left to
// OnFormShow; when it runs after this Load, it sets every value control from the printer.
TPageSetupForm::TPageSetupForm(TPreviewPrinter& printer, QWidget* parent) : QDialog(parent), printer_(printer)
{
    setObjectName(QStringLiteral("PageSetupForm"));
    setWindowTitle(tr("Page Setup"));
    CreateControls();
    ArrangeControls();
    Connect();
    FormSettings1 = new TFormSettings(this);
    FormSettings1->SavePosition = true;
    FormSettings1->LoadValues = true;
    FormSettings1->SaveValues = false;
    FormSettings1->Load();
    OnFormShow(this, [this] { Fill(); });
}

void TPageSetupForm::CreateControls()
{
    // Each group is exclusive, so at most one button per group stays checked.
    unitGroup_ = new QButtonGroup(this);
    orientationGroup_ = new QButtonGroup(this);
    pageNumGroup_ = new QButtonGroup(this);
    pageNumAlignGroup_ = new QButtonGroup(this);
    headerAlignGroup_ = new QButtonGroup(this);
    footerAlignGroup_ = new QButtonGroup(this);
    // The ids are the enum values. Take treats a negative checkedId as nothing checked, so these
    // enum values must be non-negative to survive the round trip.
    InchesBut = MakeRadio(this, "InchesBut", tr("&Inches"), unitGroup_, int(TUnits::unInches));
    CentimetersBut =
        MakeRadio(this, "CentimetersBut", tr("C&entimeters"), unitGroup_, int(TUnits::unCentimeters));
    PortBut =
        MakeRadio(this, "PortBut", tr("&Portrait"), orientationGroup_, int(TPrinterOrientation::poPortrait));
    LandBut = MakeRadio(this, "LandBut", tr("&Landscape"), orientationGroup_,
                        int(TPrinterOrientation::poLandscape));
    PortShape = Make<QFrame>(this, "PortShape");
    // 34x44 and 44x34 outline a portrait and a landscape sheet; ShowOrientation shows only the one
    // that matches PortBut.
    PortShape->setFixedSize(34, 44);
    LandShape = Make<QFrame>(this, "LandShape");
    LandShape->setFixedSize(44, 34);
    for (QFrame* shape : {PortShape, LandShape}) {
        shape->setFrameShape(QFrame::Box);
        shape->setAutoFillBackground(true);
        shape->setBackgroundRole(QPalette::Base);
    }
    LeftMarginEdit = Make<QLineEdit>(this, "LeftMarginEdit");
    TopMarginEdit = Make<QLineEdit>(this, "TopMarginEdit");
    RightMarginEdit = Make<QLineEdit>(this, "RightMarginEdit");
    BottomMarginEdit = Make<QLineEdit>(this, "BottomMarginEdit");
    PNBottomBut =
        MakeRadio(this, "PNBottomBut", tr("Bottom"), pageNumGroup_, int(TPrintPageNumber::pnBottom));
    PNTopBut = MakeRadio(this, "PNTopBut", tr("Top"), pageNumGroup_, int(TPrintPageNumber::pnTop));
    PNNoneBut = MakeRadio(this, "PNNoneBut", tr("None"), pageNumGroup_, int(TPrintPageNumber::pnNone));
    // Sets the three pointer members passed by reference to Left, Center and Right buttons whose
    // ids are the TAlignment values.
    const auto alignRadios = [this](const char* left, const char* centre, const char* right,
                                    QButtonGroup* group, QRadioButton*& l, QRadioButton*& c,
                                    QRadioButton*& r) {
        l = MakeRadio(this, left, tr("Left"), group, int(TAlignment::taLeftJustify));
        c = MakeRadio(this, centre, tr("Center"), group, int(TAlignment::taCenter));
        r = MakeRadio(this, right, tr("Right"), group, int(TAlignment::taRightJustify));
    };
    alignRadios("PNLeftBut", "PNCenterBut", "PNRightBut", pageNumAlignGroup_, PNLeftBut, PNCenterBut,
                PNRightBut);
    alignRadios("HdrLeftBut", "HdrCenterBut", "HdrRightBut", headerAlignGroup_, HdrLeftBut, HdrCenterBut,
                HdrRightBut);
    alignRadios("FtrLeftBut", "FtrCenterBut", "FtrRightBut", footerAlignGroup_, FtrLeftBut, FtrCenterBut,
                FtrRightBut);
    PageNumTextEdit = Make<QLineEdit>(this, "PageNumTextEdit");
    HeaderEdit = Make<QLineEdit>(this, "HeaderEdit");
    HdrMarginEdit = Make<QLineEdit>(this, "HdrMarginEdit");
    FooterEdit = Make<QLineEdit>(this, "FooterEdit");
    FtrMarginEdit = Make<QLineEdit>(this, "FtrMarginEdit");
    PageNumFontLabel = Make<QLabel>(this, "PageNumFontLabel");
    HdrFontLabel = Make<QLabel>(this, "HdrFontLabel");
    FtrFontLabel = Make<QLabel>(this, "FtrFontLabel");
    PageNumFontBut = new QPushButton(tr("Font..."), this);
    PageNumFontBut->setObjectName(QStringLiteral("PageNumFontBut"));
    HdrFontBut = new QPushButton(tr("Font..."), this);
    HdrFontBut->setObjectName(QStringLiteral("HdrFontBut"));
    FtrFontBut = new QPushButton(tr("Font..."), this);
    FtrFontBut->setObjectName(QStringLiteral("FtrFontBut"));
    // One font dialog per text kind, kept for the form's life. RunFontDialog reuses it, and Take
    // reads its chosen font.
    PageNumFontDialog = Make<TFontDialog>(this, "PageNumFontDialog");
    HdrFontDialog = Make<TFontDialog>(this, "HdrFontDialog");
    FtrFontDialog = Make<TFontDialog>(this, "FtrFontDialog");
    PrinterSetupBut = new QPushButton(tr("P&rinter Setup..."), this);
    PrinterSetupBut->setObjectName(QStringLiteral("PrinterSetupBut"));
    SetDefaultBut = new QPushButton(tr("&Set as Default"), this);
    SetDefaultBut->setObjectName(QStringLiteral("SetDefaultBut"));
    OKBut = new QPushButton(tr("OK"), this);
    OKBut->setObjectName(QStringLiteral("OKBut"));
    // As the default button, OK is pressed by Enter in an edit, so Enter follows the same
    // parse-and-accept path as a click.
    OKBut->setDefault(true);
    CancelBut = new QPushButton(tr("Cancel"), this);
    CancelBut->setObjectName(QStringLiteral("CancelBut"));
}

void TPageSetupForm::ArrangeControls()
{
    // Every control stays a direct child of the window, where the form
    // settings look for the values.
    auto* grid = new QGridLayout(this);
    // Columns 0-1 hold units, orientation and margins, and columns 2-3 hold page number, header
    // and footer. Each side counts its own rows from 0.
    int row = 0;
    grid->addWidget(Heading(this, tr("Units")), row++, 0, 1, 2);
    grid->addLayout(Row({InchesBut, CentimetersBut}), row++, 0, 1, 2);
    grid->addWidget(Heading(this, tr("Orientation")), row++, 0, 1, 2);
    grid->addLayout(Row({PortBut, LandBut, PortShape, LandShape}), row++, 0, 1, 2);
    grid->addWidget(Heading(this, tr("Margins")), row++, 0, 1, 2);
    const std::pair<QString, QLineEdit*> margins[] = {{tr("Left"), LeftMarginEdit},
                                                      {tr("Top"), TopMarginEdit},
                                                      {tr("Right"), RightMarginEdit},
                                                      {tr("Bottom"), BottomMarginEdit}};
    for (const auto& [text, edit] : margins) {
        grid->addWidget(new QLabel(text, this), row, 0);
        grid->addWidget(edit, row++, 1);
    }
    // After the left side's nine rows (0-8), row 9 takes the spare height so the left controls
    // stay at the top.
    grid->setRowStretch(row, 1);

    row = 0;
    grid->addWidget(Heading(this, tr("Page Number")), row++, 2, 1, 2);
    grid->addLayout(Row({PNBottomBut, PNTopBut, PNNoneBut}), row++, 2, 1, 2);
    grid->addLayout(Row({PNLeftBut, PNCenterBut, PNRightBut}), row++, 2, 1, 2);
    grid->addWidget(new QLabel(tr("Text"), this), row, 2);
    grid->addWidget(PageNumTextEdit, row++, 3);
    grid->addLayout(Row({PageNumFontLabel, PageNumFontBut}), row++, 2, 1, 2);
    // Each call adds five rows: heading, text, margin, alignment and font. The right side ends at
    // row 15 (5 rows for the page number, plus 5 each for header and footer), past the left side's
    // nine, so the button row goes below both.
    const auto textBlock = [&](const QString& title, QLineEdit* text, QLineEdit* margin, QRadioButton* l,
                               QRadioButton* c, QRadioButton* r, QLabel* font, QPushButton* button) {
        grid->addWidget(Heading(this, title), row++, 2, 1, 2);
        grid->addWidget(new QLabel(tr("Text"), this), row, 2);
        grid->addWidget(text, row++, 3);
        grid->addWidget(new QLabel(tr("Margin"), this), row, 2);
        grid->addWidget(margin, row++, 3);
        grid->addLayout(Row({l, c, r}), row++, 2, 1, 2);
        grid->addLayout(Row({font, button}), row++, 2, 1, 2);
    };
    textBlock(tr("Header"), HeaderEdit, HdrMarginEdit, HdrLeftBut, HdrCenterBut, HdrRightBut, HdrFontLabel,
              HdrFontBut);
    textBlock(tr("Footer"), FooterEdit, FtrMarginEdit, FtrLeftBut, FtrCenterBut, FtrRightBut, FtrFontLabel,
              FtrFontBut);
    QHBoxLayout* buttons = NestedRow(*this);
    buttons->addWidget(PrinterSetupBut);
    buttons->addWidget(SetDefaultBut);
    buttons->addStretch(1);
    buttons->addWidget(OKBut);
    buttons->addWidget(CancelBut);
    // The stretch before OK pushes OK and Cancel to the right edge across all four columns.
    grid->addLayout(buttons, row, 0, 1, 4);
    // Gives the margin edits in column 1 a usable width. The 12-pixel spacing applies between all
    // columns, including the gap between the two sides.
    grid->setColumnMinimumWidth(1, 120);
    grid->setHorizontalSpacing(12);
}

void TPageSetupForm::Connect()
{
    // toggled fires both when PortBut is checked and when checking LandBut unchecks it, so this
    // one connection follows both radios.
    connect(PortBut, &QRadioButton::toggled, this, [this] { ShowOrientation(); });
    connect(PageNumFontBut, &QPushButton::clicked, this,
            [this] { RunFontDialog(PageNumFontDialog, PageNumFontLabel); });
    connect(HdrFontBut, &QPushButton::clicked, this, [this] { RunFontDialog(HdrFontDialog, HdrFontLabel); });
    connect(FtrFontBut, &QPushButton::clicked, this, [this] { RunFontDialog(FtrFontDialog, FtrFontLabel); });
    // The page setup dialog is window-modal and edits the QPrinter directly. Its changes stay even
    // if this form is then cancelled, and it deletes itself on close.
    connect(PrinterSetupBut, &QPushButton::clicked, this, [this] {
        auto* dialog = new QPageSetupDialog(&printer_.Printer(), this);
        dialog->setAttribute(Qt::WA_DeleteOnClose);
        dialog->open();
    });
    connect(SetDefaultBut, &QPushButton::clicked, this, [this] { SetDefaultButClick(); });
    // When a margin does not parse, TakeBack returns false and the form stays open with that edit
    // selected.
    connect(OKBut, &QPushButton::clicked, this, [this] {
        if (TakeBack())
            accept();
    });
    // Cancel writes nothing, because only Take copies controls into the printer.
    connect(CancelBut, &QPushButton::clicked, this, &QDialog::reject);
}

void TPageSetupForm::ShowOrientation()
{
    // With neither radio checked, the landscape shape is the one shown.
    PortShape->setVisible(PortBut->isChecked());
    LandShape->setVisible(!PortBut->isChecked());
}

void TPageSetupForm::Fill()
{
    const TTextOptions& t = printer_.TextOptions();
    Check(unitGroup_, int(printer_.Units()));
    LeftMarginEdit->setText(FormatNumber(t.MarginLeft));
    TopMarginEdit->setText(FormatNumber(t.MarginTop));
    RightMarginEdit->setText(FormatNumber(t.MarginRight));
    BottomMarginEdit->setText(FormatNumber(t.MarginBottom));
    Check(orientationGroup_, int(printer_.Orientation));
    // Called directly because checking a button already in that state emits no toggled signal,
    // which would leave the wrong shape showing.
    ShowOrientation();
    Check(pageNumGroup_, int(t.PrintPageNumber));
    Check(pageNumAlignGroup_, int(t.PageNumAlign));
    PageNumTextEdit->setText(QString::fromStdString(t.PageNumText));
    HeaderEdit->setText(QString::fromStdString(t.Header));
    HdrMarginEdit->setText(FormatNumber(t.HeaderMargin));
    Check(headerAlignGroup_, int(t.HeaderAlign));
    FooterEdit->setText(QString::fromStdString(t.Footer));
    FtrMarginEdit->setText(FormatNumber(t.FooterMargin));
    Check(footerAlignGroup_, int(t.FooterAlign));
    // Each dialog gets the printer's font as its starting choice, and the label beside the button
    // shows it.
    const std::pair<TFontDialog*, std::pair<QLabel*, const QFont*>> fonts[] = {
        {PageNumFontDialog, {PageNumFontLabel, &t.PageNumFont}},
        {HdrFontDialog, {HdrFontLabel, &t.HeaderFont}},
        {FtrFontDialog, {FtrFontLabel, &t.FooterFont}}};
    for (const auto& [dialog, target] : fonts) {
        dialog->SetFont(*target.second);
        target.first->setText(FontText(*target.second));
    }
}

std::optional<TPageSetupForm::TNumbers> TPageSetupForm::ParseNumbers(bool tellUser)
{
    TNumbers numbers;
    // Pointers into numbers, so the loop writes each parsed field in place.
    const std::pair<QLineEdit*, std::optional<double>*> fields[] = {
        {LeftMarginEdit, &numbers.MarginLeft},   {TopMarginEdit, &numbers.MarginTop},
        {RightMarginEdit, &numbers.MarginRight}, {BottomMarginEdit, &numbers.MarginBottom},
        {HdrMarginEdit, &numbers.HeaderMargin},  {FtrMarginEdit, &numbers.FooterMargin}};
    for (const auto& [edit, value] : fields) {
        *value = ParseNumber(*edit);
        // With tellUser, the first bad field in the order left, top, right, bottom, header, footer
        // aborts the loop. For example, "1.2x" in TopMarginEdit shows an error, selects that edit
        // and drops the left margin already parsed. Without tellUser the loop never returns early,
        // so the result always holds a value, with the bad fields left empty.
        if (!*value && tellUser) {
            MessageDlg("'" + edit->text().toStdString() + "' is not a valid floating point value",
                       TMsgDlgType::mtError, mbOK);
            edit->setFocus();
            edit->selectAll();
            return std::nullopt;
        }
    }
    return numbers;
}

void TPageSetupForm::Take(const TNumbers& numbers)
{
    TTextOptions& t = printer_.TextOptions();
    // An empty optional keeps the printer's existing number. This is how ReadDefaults skips stored
    // text that does not parse.
    const auto takeNumber = [](double& target, const std::optional<double>& value) {
        if (value)
            target = *value;
    };
    // checkedId is -1 when no unit button is checked; the current units are kept then.
    printer_.SetUnits(TUnits(unitGroup_->checkedId() >= 0 ? unitGroup_->checkedId() : int(printer_.Units())));
    takeNumber(t.MarginLeft, numbers.MarginLeft);
    takeNumber(t.MarginTop, numbers.MarginTop);
    takeNumber(t.MarginRight, numbers.MarginRight);
    takeNumber(t.MarginBottom, numbers.MarginBottom);
    if (orientationGroup_->checkedId() >= 0)
        printer_.Orientation = TPrinterOrientation(orientationGroup_->checkedId());
    if (pageNumGroup_->checkedId() >= 0)
        t.PrintPageNumber = TPrintPageNumber(pageNumGroup_->checkedId());
    if (pageNumAlignGroup_->checkedId() >= 0)
        t.PageNumAlign = TAlignment(pageNumAlignGroup_->checkedId());
    t.PageNumText = PageNumTextEdit->text().toStdString();
    // Fonts come from the dialogs, which Fill seeded and RunFontDialog may have changed since.
    t.PageNumFont = PageNumFontDialog->Font();
    t.Header = HeaderEdit->text().toStdString();
    takeNumber(t.HeaderMargin, numbers.HeaderMargin);
    if (headerAlignGroup_->checkedId() >= 0)
        t.HeaderAlign = TAlignment(headerAlignGroup_->checkedId());
    t.HeaderFont = HdrFontDialog->Font();
    t.Footer = FooterEdit->text().toStdString();
    takeNumber(t.FooterMargin, numbers.FooterMargin);
    if (footerAlignGroup_->checkedId() >= 0)
        t.FooterAlign = TAlignment(footerAlignGroup_->checkedId());
    t.FooterFont = FtrFontDialog->Font();
}

bool TPageSetupForm::TakeBack()
{
    const std::optional<TNumbers> numbers = ParseNumbers(true);
    if (!numbers)
        return false;
    Take(*numbers);
    return true;
}

void TPageSetupForm::ReadDefaults(TPreviewPrinter& printer)
{
    // This form is never shown. Its constructor already ran one Load before any printer values
    // were in the controls.
    TPageSetupForm form(printer);
    form.Fill();
    // Fill first supplies the printer's values; this second Load then puts the stored values over
    // them before Take writes the controls back.
    form.FormSettings1->Load();
    // ParseNumbers(false) always returns a value, so the dereference is defined.
    form.Take(*form.ParseNumbers(false));
}

void TPageSetupForm::RunFontDialog(TFontDialog* dialog, QLabel* label)
{
    // The dialog is reused across clicks. Without dropping the earlier connection, each click
    // would add one more label update on accept.
    disconnect(dialog, &QFontDialog::accepted, this, nullptr);
    connect(dialog, &QFontDialog::accepted, this,
            [dialog, label] { label->setText(FontText(dialog->Font())); });
    dialog->Execute();
}

void TPageSetupForm::SetDefaultButClick()
{
    // Stored defaults are read at every start: only numbers that parse go in.
    if (!ParseNumbers(true))
        return;
    // Only Yes saves; No and Cancel both leave the stored defaults as they were.
    if (MessageDlg("Are you sure you want to save these values as the Default Settings?",
                   TMsgDlgType::mtConfirmation, mbYesNoCancel) != mrYes)
        return;
    // What is stored is the controls' content; nothing goes into the printer here. SaveValues is
    // on for just this Save and is then set back to false, as the constructor left it.
    FormSettings1->SaveValues = true;
    FormSettings1->Save();
    FormSettings1->SaveValues = false;
}

} // namespace lumeno
