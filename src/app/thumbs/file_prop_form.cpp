/*
 * Builds the image properties dialog and fills it each time it is shown. One held instance is
 * reached through frmFileProp. ShowImageProperties hides it, sets FileName and opens it over the
 * current asking window. The show hook then runs FormShow, which reads the file once for that
 * showing and writes the results into the value labels and the preview. The gradient background is
 * made once in the constructor and drawn in paintEvent.
 */
#include "app/thumbs/file_prop_form.h"

#include "app/common/window_holder.h"
#include "app/thumbs/file_properties.h"
#include "imagelib/pixel_graphic.h"
#include "imagelib/view/pg_image.h"
#include "platform/qt/asking_window.h"
#include "platform/qt/form_show.h"
#include "platform/qt/name_text.h"

#include <QGridLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>

namespace lumeno {

namespace {

constexpr int kWidth = 420;
constexpr int kHeight = 330;

// Bold caption for the left column of the grid.
QLabel* Caption(const char* text, QWidget* parent)
{
    auto* label = new QLabel(QString::fromLatin1(text), parent);
    label->setStyleSheet("color: #FFFF80; font-weight: bold;");
    return label;
}

// A value label named after its field so it can be found by object name. Its text can be selected
// with the mouse so values can be copied.
QLabel* Value(const char* name, QWidget* parent)
{
    auto* label = new QLabel(parent);
    label->setObjectName(QString::fromLatin1(name));
    label->setStyleSheet("color: white;");
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    return label;
}

} // namespace

TfrmFileProp* frmFileProp() { return HeldWindow<TfrmFileProp>(); }

void ShowImageProperties(const std::string& Path)
{
    // Hidden first, so showing it again reads the new file.
    frmFileProp()->hide();
    // FileName must be set before OpenOver, because FormShow reads it while the dialog is being
    // shown.
    frmFileProp()->FileName = Path;
    OpenOver(frmFileProp(), TAskingWindow::Current());
}

TfrmFileProp::TfrmFileProp(QWidget* Parent)
    : QDialog(Parent), PGImage2(new TPGImage(this)), Label1(Value("Label1", this)), Label2(Value("Label2", this)),
      Label3(Value("Label3", this)), Label4(Value("Label4", this)), Label5(Value("Label5", this)),
      Label6(Value("Label6", this)), Label7(Value("Label7", this)), Label8(Value("Label8", this)),
      Label19(Value("Label19", this)), Label17(Value("Label17", this)), Label22(Value("Label22", this)),
      OKBtn(new QPushButton("OK", this))
{
    setObjectName("frmFileProp");
    setWindowTitle("Image Properties");
    setFixedSize(kWidth, kHeight);
    // The gradient is built once at the dialog's fixed size, so stretching it to rect() in
    // paintEvent keeps it unchanged.
    TPixelGraphic gradient;
    PaintPropertiesGradient(gradient, kWidth, kHeight);
    gradient.AssignToGraphic(background_);

    PGImage2->setObjectName("PGImage2");
    PGImage2->SetStretch(sAlwaysKAR);
    PGImage2->SetUseThread(false);
    PGImage2->SetCenter(true);
    PGImage2->SetBackGroundColor(0);
    PGImage2->SetReadWarningAction(pgwaIgnore);
    PGImage2->setFixedSize(128, 128);
    Label17->setWordWrap(true);
    OKBtn->setObjectName("OKBtn");
    connect(OKBtn, &QPushButton::clicked, this, &QDialog::accept);

    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(12, 12, 12, 12);
    // Each pair makes one grid row, with the caption in column 0 and the value in column 1. Row 0
    // (FileName) spans columns 1 and 2 and its caption is aligned to the top, because Label17
    // wraps and may take several lines.
    const std::pair<const char*, QLabel*> rows[] = {
        {"FileName", Label17}, {"File Date", Label1}, {"File Size", Label22}, {"Type", Label2},
        {"SubType", Label3},   {"Options", Label4},   {"Width", Label5},      {"Height", Label6},
        {"Colors", Label7},    {"BitsPerPixel", Label8}, {"GraphicCount", Label19}};
    int row = 0;
    for (const auto& [caption, value] : rows) {
        grid->addWidget(Caption(caption, this), row, 0, row == 0 ? Qt::AlignTop : Qt::AlignVCenter);
        grid->addWidget(value, row, 1, 1, row == 0 ? 2 : 1);
        ++row;
    }
    // The preview sits in column 2 from row 1 through row 8, which is beside File Date down to
    // Colors.
    grid->addWidget(PGImage2, 1, 2, 8, 1, Qt::AlignRight | Qt::AlignTop);
    // After the loop, row is 11, so OK goes below the last property row.
    grid->addWidget(OKBtn, row, 2, Qt::AlignRight);
    grid->setColumnStretch(1, 1);
    // FormShow runs on every show, which is why ShowImageProperties hides the dialog first so the
    // new file is read again.
    OnFormShow(this, [this] { FormShow(); });
}

void TfrmFileProp::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.drawImage(rect(), background_);
}

void TfrmFileProp::FormShow()
{
    const TFileProperties props = ReadFileProperties(FileName);
    Label17->setText(NameText(props.FileName));
    Label1->setText(QString::fromStdString(props.Date));
    Label22->setText(QString::fromStdString(props.FileSize));
    // Clears the previous file's picture first, so a hidden or failed preview never keeps the old
    // image.
    PGImage2->SetPixelGraphic(nullptr);
    PGImage2->setVisible(props.Preview);
    if (props.Preview) {
        // If loading throws, only the preview is hidden. The remaining labels are still filled
        // below.
        try {
            PGImage2->SetFileName(FileName);
        } catch (const std::exception&) {
            PGImage2->hide();
        }
    }
    // The pointers refer to props, which lives until the end of this function, so they stay valid
    // through the loop.
    const std::pair<QLabel*, const std::string*> values[] = {
        {Label2, &props.Type},   {Label3, &props.SubType}, {Label4, &props.Options},      {Label5, &props.Width},
        {Label6, &props.Height}, {Label7, &props.Colors},  {Label8, &props.BitsPerPixel}, {Label19, &props.GraphicCount}};
    for (const auto& [label, text] : values)
        label->setText(QString::fromStdString(*text));
}

} // namespace lumeno
