/*
 * Base plumbing for the filter dialogs. Initialize creates the filter and applies the settings to
 * it. BeginExecute saves the values, syncs the filter, refreshes the texts and builds a fresh
 * form. EndExecute tears the form down and, on cancel, restores the saved values and reapplies
 * them. DoExecute runs the form modally, and DoExecuteAsync finishes from the form's finished
 * signal. The preview variant holds the image pointer only while a run lasts.
 */
#include "imagelib/view/filter_dialog.h"

#include "imagelib/pg_messages.h"
#include "imagelib/view/filter_dialog_form.h"

#include <QApplication>
#include <QLocale>
#include <QPalette>
#include <QString>

namespace lumeno {

std::optional<QFont>& PGFilterDialogFont()
{
    static std::optional<QFont> font;
    return font;
}

std::string SignedValueText(int Position, const std::string& Unit)
{
    // Position 5 gives "+5". Zero gets the plus-minus text before "0". Negative values take their
    // minus from to_string.
    const std::string sign = Position >= 1 ? "+" : (Position == 0 ? GetPGLangStr(msgPlusMinus) : "");
    return sign + std::to_string(Position) + Unit;
}

std::string TwoDecimalsText(Extended Value)
{
    // Uses the default locale, so the decimal separator follows the user's settings.
    return QLocale().toString(static_cast<double>(Value), 'f', 2).toStdString();
}

TFilterDialog::TFilterDialog(QObject* Owner) : QObject(Owner)
{
    const QPalette palette = QApplication::palette();
    ProgressClockBkColor = palette.color(QPalette::Button);
    ProgressClockLineColor = palette.color(QPalette::Dark);
}

TFilterDialog::~TFilterDialog()
{
    delete Form;
}

void TFilterDialog::Initialize()
{
    Filter = CreateFilter();
    ApplySettings(*Filter);
}

std::string TFilterDialog::ValueText(int N) const
{
    return N == 1 ? ValueText1() : (N == 2 ? ValueText2() : ValueText3());
}

void TFilterDialog::ValuesChanged()
{
    ApplySettings(*Filter);
    if (OnValuesChanged)
        OnValuesChanged();
}

void TFilterDialog::BeginExecute()
{
    SaveValues();
    // Properties written since the last run may not have reached the filter.
    ApplySettings(*Filter);
    InitTexts();
    delete Form;
    Form = new TFilterDialogForm(*this);
}

bool TFilterDialog::EndExecute(bool Accepted)
{
    // Form is cleared before teardown, so nothing reaches the closing form through the dialog.
    TFilterDialogForm* form = Form;
    Form = nullptr;
    form->Shutdown();
    // Deferred deletion, because this can run inside the form's own finished signal.
    form->deleteLater();
    if (!Accepted) {
        RestoreValues();
        // Pushes the restored values back so the filter matches the state before the run.
        ApplySettings(*Filter);
    }
    return Accepted;
}

bool TFilterDialog::DoExecute()
{
    BeginExecute();
    return EndExecute(Form->exec() == QDialog::Accepted);
}

void TFilterDialog::DoExecuteAsync(std::function<void(bool)> Done)
{
    BeginExecute();
    // With this as the context object, the connection ends if the dialog is destroyed first.
    connect(Form, &QDialog::finished, this, [this, Done](int Result) {
        const bool accepted = EndExecute(Result == QDialog::Accepted);
        if (Done)
            Done(accepted);
    });
    Form->open();
}

bool TPreviewFilterDialog::Execute(TPixelGraphic* AImage)
{
    Image = AImage;
    const bool accepted = DoExecute();
    Image = nullptr;
    return accepted;
}

void TPreviewFilterDialog::ExecuteAsync(TPixelGraphic* AImage, std::function<void(bool)> Done)
{
    Image = AImage;
    DoExecuteAsync([this, Done](bool Accepted) {
        // The image is released before the caller's callback runs.
        Image = nullptr;
        if (Done)
            Done(Accepted);
    });
}

} // namespace lumeno
