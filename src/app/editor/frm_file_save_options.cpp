/*
 * Shows and edits the codec options. Fill copies a TCodecOptions into radio buttons, edits, a
 * slider and check boxes. accept runs Collect over the current CodecOptions and stores the result
 * with SetCodecOptions only when every number parses. Each radio group is paired with a TChoices
 * table of (button, value) pairs, built at the end of the constructor, so ShowChoice and
 * ReadChoice translate between option values and buttons with no per-option code. The tables are
 * empty until the constructor finishes. Collect starts from Base, so any field the dialog does not
 * set keeps Base's value.
 */
#include "app/editor/frm_file_save_options.h"

#include "app/editor/dialog_parts.h"
#include "app/editor/edit_ops.h"
#include "platform/dialogs.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QSlider>
#include <QVBoxLayout>

#include <optional>

namespace lumeno {

namespace {

// One radio button per value; a value no button has leaves all unchecked.
void ShowChoice(const std::vector<std::pair<QRadioButton*, int>>& Choices, int Value)
{
    // Auto-exclusivity is switched off around setChecked because a checked auto-exclusive button
    // refuses setChecked(false). Without this step, a value that matches no button could not clear
    // the group.
    for (const auto& [button, value] : Choices) {
        button->setAutoExclusive(false);
        button->setChecked(value == Value);
        button->setAutoExclusive(true);
    }
}

// Only a checked button writes Option. With none checked, Option keeps its incoming value, which
// in Collect is Base's. The int is cast to T, so the values 0 and 1 become false and true for bool
// fields.
template <typename T> void ReadChoice(const std::vector<std::pair<QRadioButton*, int>>& Choices, T& Option)
{
    for (const auto& [button, value] : Choices)
        if (button->isChecked())
            Option = static_cast<T>(value);
}

QRadioButton* Radio(QWidget* Parent, QLayout* Layout, const char* Name, const QString& Caption)
{
    auto* button = new QRadioButton(Caption, Parent);
    button->setObjectName(Name);
    Layout->addWidget(button);
    return button;
}

// The box gets an empty QVBoxLayout and is placed at Row, Column of Grid. Callers reach that
// layout through box->layout() to add their buttons.
QGroupBox* Group(QWidget* Parent, const QString& Title, QGridLayout* Grid, int Row, int Column)
{
    auto* box = new QGroupBox(Title, Parent);
    new QVBoxLayout(box);
    Grid->addWidget(box, Row, Column);
    return box;
}

QLineEdit* Edit(QWidget* Parent, const char* Name)
{
    auto* edit = new QLineEdit(Parent);
    edit->setObjectName(Name);
    return edit;
}

QCheckBox* Check(QWidget* Parent, QLayout* Layout, const char* Name, const QString& Caption)
{
    auto* box = new QCheckBox(Caption, Parent);
    box->setObjectName(Name);
    Layout->addWidget(box);
    return box;
}

// The text a failed conversion reports, as the class library words it.
bool ReadInt(const QLineEdit* Edit, int& Value, std::string& Error)
{
    // On failure Value is left untouched. Error is written only while it is empty, so when two
    // edits are bad, the message names the first one read.
    const auto v = ParseInteger(Edit->text().toStdString());
    if (!v && Error.empty())
        Error = "'" + Edit->text().toStdString() + "' is not a valid integer value";
    if (v)
        Value = *v;
    return v.has_value();
}

} // namespace

TfrmFileSaveOptions::TfrmFileSaveOptions(QWidget* Parent) : QDialog(Parent)
{
    setObjectName("frmFileSaveOptions");
    setWindowTitle(tr("File Save Options"));
    auto* layout = new QVBoxLayout(this);
    auto* grid = new QGridLayout;
    layout->addLayout(grid);

    // The groups fill a 3-column grid: rows 0 to 2 hold the choice groups and the resolution box,
    // and row 3 holds gamma across all three columns.
    QGroupBox* jpegW = Group(this, tr("JPEG writing"), grid, 0, 0);
    JPEGWIntFastRB = Radio(jpegW, jpegW->layout(), "JPEGWIntFastRB", tr("Integer, fast"));
    JPEGWIntPreciseRB = Radio(jpegW, jpegW->layout(), "JPEGWIntPreciseRB", tr("Integer, precise"));
    JPEGWFloatRB = Radio(jpegW, jpegW->layout(), "JPEGWFloatRB", tr("Floating point"));
    JPEGWProgressiveCB = Check(jpegW, jpegW->layout(), "JPEGWProgressiveCB", tr("Progressive"));
    auto* quality = new QHBoxLayout;
    tbImageQuality = new QSlider(Qt::Horizontal, jpegW);
    tbImageQuality->setObjectName("tbImageQuality");
    // The range 1..100 fits the std::uint8_t that Collect casts the value to. The value 80 shows
    // only until Fill sets the stored quality.
    tbImageQuality->setRange(1, 100);
    tbImageQuality->setValue(80);
    tbImageQuality->setMinimumWidth(100);
    quality->addWidget(new QLabel(tr("Lowest"), jpegW));
    quality->addWidget(new QLabel(tr("Highest"), jpegW), 0, Qt::AlignRight);
    // Group gave the box a QVBoxLayout, so this cast holds. The box layout type is needed because
    // plain QLayout has no addLayout.
    auto* jpegLayout = static_cast<QVBoxLayout*>(jpegW->layout());
    jpegLayout->addWidget(new QLabel(tr("Quality"), jpegW));
    jpegLayout->addWidget(tbImageQuality);
    jpegLayout->addLayout(quality);

    QGroupBox* jpegR = Group(this, tr("JPEG reading"), grid, 0, 1);
    JPEGRIntFastRB = Radio(jpegR, jpegR->layout(), "JPEGRIntFastRB", tr("Integer, fast"));
    JPEGRIntPreciseRB = Radio(jpegR, jpegR->layout(), "JPEGRIntPreciseRB", tr("Integer, precise"));
    JPEGRFloatRB = Radio(jpegR, jpegR->layout(), "JPEGRFloatRB", tr("Floating point"));

    QGroupBox* pxm = Group(this, tr("PBM, PGM, PPM"), grid, 0, 2);
    PXMBinaryRB = Radio(pxm, pxm->layout(), "PXMBinaryRB", tr("Write binary"));
    PXMASCIIRB = Radio(pxm, pxm->layout(), "PXMASCIIRB", tr("Write ASCII"));

    QGroupBox* comp = Group(this, tr("TIFF compression"), grid, 1, 0);
    TIFFCompNoneRB = Radio(comp, comp->layout(), "TIFFCompNoneRB", tr("None"));
    TIFFCompPackBitsRB = Radio(comp, comp->layout(), "TIFFCompPackBitsRB", tr("PackBits"));
    QGroupBox* colour = Group(this, tr("TIFF true color"), grid, 1, 1);
    TIFFRGBRB = Radio(colour, colour->layout(), "TIFFRGBRB", tr("RGB"));
    TIFFCMYKRB = Radio(colour, colour->layout(), "TIFFCMYKRB", tr("CMYK"));
    QGroupBox* grey = Group(this, tr("TIFF grayscale"), grid, 1, 2);
    TIFFBlackIsZeroRB = Radio(grey, grey->layout(), "TIFFBlackIsZeroRB", tr("BlackIsZero"));
    TIFFWhiteIsZeroRB = Radio(grey, grey->layout(), "TIFFWhiteIsZeroRB", tr("WhiteIsZero"));
    QGroupBox* order = Group(this, tr("TIFF byte order"), grid, 2, 0);
    TIFFByteOrderIRB = Radio(order, order->layout(), "TIFFByteOrderIRB", tr("I"));
    TIFFByteOrderMRB = Radio(order, order->layout(), "TIFFByteOrderMRB", tr("M"));
    QGroupBox* unit = Group(this, tr("TIFF resolution unit"), grid, 2, 1);
    TIFFResNoneRB = Radio(unit, unit->layout(), "TIFFResNoneRB", tr("No unit"));
    TIFFResInchRB = Radio(unit, unit->layout(), "TIFFResInchRB", tr("Inch"));
    TIFFResCentimeterRB = Radio(unit, unit->layout(), "TIFFResCentimeterRB", tr("Centimeter"));

    auto* res = new QGroupBox(tr("TIFF resolution"), this);
    auto* resForm = new QFormLayout(res);
    // Lays out each resolution as a numerator edit, a "/" label and a denominator edit in one form
    // row.
    auto pair = [&](const QString& caption, QLineEdit* n, QLineEdit* d) {
        auto* row = new QHBoxLayout;
        row->addWidget(n);
        row->addWidget(new QLabel("/", res));
        row->addWidget(d);
        resForm->addRow(caption, row);
    };
    TIFFResHorizNEdit = Edit(res, "TIFFResHorizNEdit");
    TIFFResHorizDEdit = Edit(res, "TIFFResHorizDEdit");
    TIFFResVertNEdit = Edit(res, "TIFFResVertNEdit");
    TIFFResVertDEdit = Edit(res, "TIFFResVertDEdit");
    pair(tr("Horizontal"), TIFFResHorizNEdit, TIFFResHorizDEdit);
    pair(tr("Vertical"), TIFFResVertNEdit, TIFFResVertDEdit);
    grid->addWidget(res, 2, 2);

    auto* gamma = new QGroupBox(tr("Gamma"), this);
    auto* gammaLayout = new QFormLayout(gamma);
    ScreenGammaEdit = Edit(gamma, "ScreenGammaEdit");
    gammaLayout->addRow(tr("Screen Gamma"), ScreenGammaEdit);
    GammaCorrectionOnReadCB = new QCheckBox(tr("Gamma correction on read"), gamma);
    GammaCorrectionOnReadCB->setObjectName("GammaCorrectionOnReadCB");
    WriteGammaCB = new QCheckBox(tr("Write Gamma"), gamma);
    WriteGammaCB->setObjectName("WriteGammaCB");
    gammaLayout->addRow(GammaCorrectionOnReadCB);
    gammaLayout->addRow(WriteGammaCB);
    grid->addWidget(gamma, 3, 0, 1, 3);
    AddOkCancel(this, layout);

    // The value, not the button order, decides what is stored. In FRead and FWrite, for example,
    // the first button ("Integer, fast") stores 1 and the second stores 0. Fill shows a stored 2
    // by checking the floating point button.
    FPxM = {{PXMBinaryRB, 1}, {PXMASCIIRB, 0}};
    FComp = {{TIFFCompNoneRB, 1}, {TIFFCompPackBitsRB, 32773}};
    FCMYK = {{TIFFRGBRB, 0}, {TIFFCMYKRB, 1}};
    FWhite = {{TIFFBlackIsZeroRB, 0}, {TIFFWhiteIsZeroRB, 1}};
    FOrder = {{TIFFByteOrderIRB, 0}, {TIFFByteOrderMRB, 1}};
    FUnit = {{TIFFResNoneRB, 0}, {TIFFResInchRB, 1}, {TIFFResCentimeterRB, 2}};
    FRead = {{JPEGRIntFastRB, 1}, {JPEGRIntPreciseRB, 0}, {JPEGRFloatRB, 2}};
    FWrite = {{JPEGWIntFastRB, 1}, {JPEGWIntPreciseRB, 0}, {JPEGWFloatRB, 2}};
}

void TfrmFileSaveOptions::Fill(const TCodecOptions& o)
{
    // Bool options go through the tables as 1 and 0. In FPxM, for instance, true checks "Write
    // binary" and false checks "Write ASCII".
    ShowChoice(FPxM, o.PxMBinary ? 1 : 0);
    // A compression value other than 1 or 32773 leaves both compression buttons unchecked, and
    // Collect then keeps the value it was given.
    ShowChoice(FComp, o.TIFFCompression);
    ShowChoice(FCMYK, o.TIFFWriteCMYK ? 1 : 0);
    ShowChoice(FWhite, o.TIFFWhiteIsZero ? 1 : 0);
    ShowChoice(FOrder, o.TIFFByteOrder);
    ShowChoice(FUnit, o.TIFFResolutionUnit);
    ShowChoice(FRead, o.JPEGReadDCTMethod);
    ShowChoice(FWrite, o.JPEGWriteDCTMethod);
    TIFFResHorizNEdit->setText(QString::number(o.TIFFXResolution.Numerator));
    TIFFResHorizDEdit->setText(QString::number(o.TIFFXResolution.Denominator));
    TIFFResVertNEdit->setText(QString::number(o.TIFFYResolution.Numerator));
    TIFFResVertDEdit->setText(QString::number(o.TIFFYResolution.Denominator));
    tbImageQuality->setValue(o.JPEGQuality);
    JPEGWProgressiveCB->setChecked(o.JPEGProgressive);
    // Prints up to 15 significant digits, so a gamma of 2.2 shows as "2.2" instead of a long
    // binary expansion.
    ScreenGammaEdit->setText(QString::number(static_cast<double>(o.DefaultGamma), 'g', 15));
    GammaCorrectionOnReadCB->setChecked(o.GammaCorrectOnLoad);
    WriteGammaCB->setChecked(o.PNGWriteGamma);
}

std::optional<TCodecOptions> TfrmFileSaveOptions::Collect(const TCodecOptions& Base) const
{
    TCodecOptions o = Base;
    std::string error;
    // The ReadInt call comes before "&& ok", so every edit is parsed even after one fails. Error
    // keeps the first failure's text.
    bool ok = ReadInt(TIFFResHorizNEdit, o.TIFFXResolution.Numerator, error);
    ok = ReadInt(TIFFResHorizDEdit, o.TIFFXResolution.Denominator, error) && ok;
    ok = ReadInt(TIFFResVertNEdit, o.TIFFYResolution.Numerator, error) && ok;
    ok = ReadInt(TIFFResVertDEdit, o.TIFFYResolution.Denominator, error) && ok;
    // Loading divides by the screen gamma and PNG writing by the image's,
    // which starts as the screen's: zero or less would spoil both.
    auto gamma = ParseDecimal(ScreenGammaEdit->text().toStdString());
    // A parse failure is reported only when no resolution edit failed before it, which keeps the
    // first-error rule.
    if (!gamma && error.empty())
        error = "'" + ScreenGammaEdit->text().toStdString() + "' is not a valid floating point value";
    // The negated test rejects 0 and negative values, and it would also reject NaN. Resetting
    // gamma sends such input down the same failure path as unparseable text.
    if (gamma && !(*gamma > 0)) {
        gamma.reset();
        if (error.empty())
            error = "Screen Gamma must be greater than 0";
    }
    // On any failure the copy o, which may already hold some parsed resolutions, is discarded.
    // Nothing reaches the caller except the message.
    if (!ok || !gamma) {
        ShowMessage(error);
        return std::nullopt;
    }
    o.DefaultGamma = *gamma;
    ReadChoice(FWrite, o.JPEGWriteDCTMethod);
    // The slider's range of 1..100 keeps this cast from wrapping.
    o.JPEGQuality = static_cast<std::uint8_t>(tbImageQuality->value());
    o.JPEGProgressive = JPEGWProgressiveCB->isChecked();
    ReadChoice(FRead, o.JPEGReadDCTMethod);
    ReadChoice(FPxM, o.PxMBinary);
    ReadChoice(FComp, o.TIFFCompression);
    ReadChoice(FOrder, o.TIFFByteOrder);
    ReadChoice(FCMYK, o.TIFFWriteCMYK);
    ReadChoice(FWhite, o.TIFFWhiteIsZero);
    ReadChoice(FUnit, o.TIFFResolutionUnit);
    o.PNGWriteGamma = WriteGammaCB->isChecked();
    o.GammaCorrectOnLoad = GammaCorrectionOnReadCB->isChecked();
    return o;
}

void TfrmFileSaveOptions::accept()
{
    // The options stored now serve as the base, so every field this dialog does not show is kept
    // unchanged.
    const auto options = Collect(CodecOptions());
    if (!options)
        return;
    SetCodecOptions(*options);
    QDialog::accept();
}

} // namespace lumeno
