/*
 * Shows the current file in one of four viewers, chosen by its show kind. Show stores the path and
 * queues LoadAndShow once; LoadInto then picks the viewer. For a still, ShowStill reuses the held
 * picture, takes the one read ahead, or reads the file on the main thread, then starts the
 * read-ahead of the next file. A still decoded smaller than it is shown is read whole on a worker
 * through ReadWhole, and its callback WholeRead swaps the picture in and runs what UseWholePicture
 * queued. held_, ahead_ and whole_ are shared between these steps, and state_ records how far the
 * showing got.
 */
#include "app/viewer/load_file.h"

#include "app/viewer/picture_box.h"
#include "app/viewer/picture_read.h"
#include "controls/media/aled.h"
#include "controls/media/dcavi_play.h"
#include "controls/media/gif_image.h"
#include "controls/shell/dfs_status_bar.h"
#include "imagelib/pixel_graphic.h"
#include "imagelib/view/pg_image.h"
#include "platform/dialogs.h"
#include "platform/exception.h"
#include "platform/number_text.h"
#include "platform/path_text.h"
#include "platform/qt/wait_cursor.h"

#include <QAbstractButton>
#include <QMetaObject>

#include <utility>

namespace lumeno {

TLoadFile::TLoadFile(TViewers Viewers) : v_(std::move(Viewers)) {}

// The reads stop and their workers end before the viewers go.
TLoadFile::~TLoadFile() = default;

void TLoadFile::Show(const std::string& Path)
{
    // A different path drops a whole read under way and whatever waited for it; the same path
    // keeps both.
    if (Path != path_) {
        whole_.reset();
        wholeUse_ = {};
    }
    path_ = Path;
    kind_ = ShowKindOf(Path);
    // A showing is already queued and will read path_, which is now updated, so repeated calls
    // collapse into one showing.
    if (state_ == TState::Pending)
        return;
    state_ = TState::Pending;
    QMetaObject::invokeMethod(this, &TLoadFile::LoadAndShow, Qt::QueuedConnection);
}

void TLoadFile::Clear()
{
    path_.clear();
    state_ = TState::None;
    ahead_.reset();
    whole_.reset();
    wholeUse_ = {};
    HideViewers();
    v_.Still->SetPixelGraphic(nullptr);
    held_ = {};
    size_ = {};
    v_.Lamp->SetValue(false);
    SetStatus(v_.SizePanel, "");
    SetStatus(v_.PicturePanel, "");
}

void TLoadFile::LoadAndShow()
{
    // Clear may have run since the call was queued, leaving the state None, and then nothing is
    // shown.
    if (state_ != TState::Pending)
        return;
    ++loads_;
    const TFileStamp now = FileStampOf(path_);
    // The lamp and the status panels paint at once, to be seen while a read
    // blocks; a picture at hand needs no read and goes on screen with them
    // in one paint.
    const bool atHand = kind_ == TShowKind::Still &&
                        (Holds(now) || (ahead_ && ahead_->Path() == path_ && ahead_->Ready(now)));
    // The lamp is lit only when a read lies ahead. Status updates are paused while the picture is
    // at hand, so the panels and the picture paint together; updates are turned back on below
    // whatever the outcome.
    if (!atHand)
        v_.Lamp->SetValue(true);
    v_.Status->setUpdatesEnabled(!atHand);
    // Set before loading so that an exception leaves the state Failed; LoadInto overwrites it on
    // success.
    state_ = TState::Failed;
    try {
        LoadInto(now);
    } catch (const std::exception& e) {
        ShowMessage(WithReason("Error reading image file", e.what()));
    }
    v_.Status->setUpdatesEnabled(true);
    // The lamp stays lit only while a whole read runs on the worker.
    v_.Lamp->SetValue(whole_ != nullptr);
}

void TLoadFile::LoadInto(const TFileStamp& Now)
{
    size_ = {};
    SetStatus(v_.SizePanel, SizeText(Now.Size));
    const std::string name = NameOf(path_);
    HideViewers();
    // Editing commands are turned off for movies only.
    v_.EnableEditing(kind_ != TShowKind::Movie);
    switch (kind_) {
    case TShowKind::Movie:
        ShowMovie(name);
        break;
    case TShowKind::Animation:
        if (!v_.Animation->LoadFromFile(path_))
            throw Exception("Cannot open " + path_);
        ShowPicture(v_.Animation, v_.Animation->PictureSize(), name);
        // A single-frame file is shown without starting the animation.
        v_.Animation->SetAnimate(v_.Animation->FrameCount() > 1);
        break;
    case TShowKind::Box:
        v_.Box->LoadFromFile(path_);
        ShowPicture(v_.Box, v_.Box->PictureSize(), name);
        break;
    case TShowKind::Still:
        ShowStill(Now, name);
        // ShowStill sets state_ to Fitted or Whole itself, so this case returns instead of
        // reaching the Whole assignment.
        return;
    }
    state_ = TState::Whole;
}

void TLoadFile::ShowMovie(const std::string& Name)
{
    TDCAVIPlay* player = v_.Movie;
    player->SetFileName(path_);
    if (!player->IsOpen())
        throw Exception("Cannot open " + path_);
    const QSize frame(player->FrameWidth(), player->FrameHeight());
    size_ = frame;
    player->resize(frame);
    // A frame that does not fit inside the panel less an 8-pixel margin is shrunk; for example, a
    // 1920×1080 frame in a 1000×700 panel exceeds 992×692.
    if (frame.boundedTo(v_.Panel->size() - QSize(8, 8)) != frame)
        player->resize(ShrinkAviSize(frame));
    SetStatus(v_.PicturePanel, PictureText(Name, frame.width(), frame.height()));
    if (v_.AutoZoom->isChecked())
        FitToPanel();
    player->show();
    player->SetActive(true);
}

void TLoadFile::ShowStill(const TFileStamp& Now, const std::string& Name)
{
    TPGImage* view = v_.Still;
    // A click on the row of the picture shown must not cost a read, nor the
    // read-ahead of the next one.
    if (!Holds(Now)) {
        // The read-ahead is used when it yields an image; otherwise the file is read here at the
        // panel's size.
        TPicture picture = TakeAhead(Now);
        Hold(picture.Image ? std::move(picture) : ReadHere(v_.Panel->size(), Now));
    }
    // The state is Whole when the decoded image has the picture's full size, and Fitted when it
    // was decoded smaller.
    state_ = held_.Whole ? TState::Whole : TState::Fitted;
    ShowPicture(view, held_.Full, Name);
    ReadWholeIfEnlarged();
    // On screen before the next read starts, which would slow the paint.
    v_.Status->setUpdatesEnabled(true);
    // Repainted synchronously so the picture is on screen before the read-ahead below starts.
    view->viewport()->repaint();
    ReadAhead();
}

TPicture TLoadFile::ReadHere(QSize Panel, const TFileStamp& Now)
{
    // The old picture goes first: two large ones at once could exhaust memory.
    v_.Still->SetPixelGraphic(nullptr);
    // With held_ cleared, Holds fails until Hold records the new picture.
    held_ = {};
    const TWaitCursor wait;
    TPicture picture{std::make_unique<TPixelGraphic>(), {}, Now};
    picture.Image->SetFillColor(v_.Still->GetBackGroundColor());
    picture.Full = ReadPicture(path_, Panel, *picture.Image);
    return picture;
}

void TLoadFile::Hold(TPicture Picture)
{
    TPixelGraphic& image = *Picture.Image;
    image.SetFillColor(v_.Still->GetBackGroundColor());
    // Whole compares the decoded size with the full size; for example, a 4000×3000 picture decoded
    // at 1000×750 is held as not whole.
    held_ = {path_, Picture.Stamp, Picture.Full, QSize(image.GetWidth(), image.GetHeight()) == Picture.Full};
    v_.Still->SetPixelGraphic(std::move(Picture.Image), path_);
}

TPicture TLoadFile::TakeAhead(const TFileStamp& Now)
{
    if (!ahead_ || ahead_->Path() != path_)
        return {};
    // The read leaves ahead_ whether or not its picture is used, so it is never taken twice.
    const std::unique_ptr<TPictureRead> read = std::move(ahead_);
    TPicture picture = read->Take(Now);
    // Read for a smaller panel than the one it would now be shown on.
    const QSize shown = FitToPanelSize(v_.Panel->size(), picture.Full).boundedTo(picture.Full);
    // An image narrower or shorter than the size it would now be shown at is dropped, so ShowStill
    // reads the file afresh.
    if (picture.Image &&
        (picture.Image->GetWidth() < shown.width() || picture.Image->GetHeight() < shown.height()))
        picture.Image.reset();
    return picture;
}

bool TLoadFile::Holds(const TFileStamp& Now) const
{
    // Both path and stamp must match, so a file changed on disk under the same path is read again.
    return held_.Path == path_ && held_.Stamp == Now;
}

void TLoadFile::ReadAhead()
{
    const std::string next = v_.NextFile();
    // Nothing is started when there is no next file, when it is the file shown, when it is already
    // being read ahead, or when it is not a still.
    if (next.empty() || next == path_ || (ahead_ && ahead_->Path() == next) ||
        ShowKindOf(next) != TShowKind::Still)
        return;
    // The assignment releases any earlier read held in ahead_.
    ahead_ = std::make_unique<TPictureRead>(next, v_.Panel->size(), v_.Still->GetBackGroundColor(),
                                            ReadAheadBytes);
}

void TLoadFile::AdoptRead(std::unique_ptr<TPictureRead> Read)
{
    ahead_ = std::move(Read);
}

void TLoadFile::DropReadAhead()
{
    // A read-ahead of the current file is kept, because ShowStill may still take it.
    if (ahead_ && ahead_->Path() != path_)
        ahead_.reset();
}

void TLoadFile::UseWholePicture(std::function<void()> Use)
{
    // Movies, animations, boxes, a still not held yet, and a still already whole all run Use at
    // once.
    if (kind_ != TShowKind::Still || held_.Path != path_ || held_.Whole) {
        Use();
        return;
    }
    // A later call replaces a Use that is still waiting, so only the last one runs.
    wholeUse_ = std::move(Use);
    ReadWhole();
}

void TLoadFile::ReadWhole()
{
    // A whole read already under way is not restarted; when it finishes it runs the newest
    // wholeUse_.
    if (whole_)
        return;
    // WholeRead is this read's completion callback; an empty size and a zero byte limit are
    // passed, unlike the read-ahead.
    whole_ = std::make_unique<TPictureRead>(path_, QSize(), v_.Still->GetBackGroundColor(), 0,
                                            [this] { WholeRead(); });
    v_.Lamp->SetValue(true);
}

void TLoadFile::WholeRead()
{
    // Moving both out first leaves whole_ and wholeUse_ empty, so a UseWholePicture or ReadWhole
    // started from inside use() begins afresh.
    const std::unique_ptr<TPictureRead> read = std::move(whole_);
    const std::function<void()> use = std::exchange(wholeUse_, {});
    try {
        const TFileStamp now = FileStampOf(path_);
        TPicture picture = read->Take(now);
        // Read here what the worker could not: it draws on a shared budget.
        Hold(picture.Image ? std::move(picture) : ReadHere(QSize(), now));
        // Fitted moves to Whole; any other state is left as it is.
        if (state_ == TState::Fitted)
            state_ = TState::Whole;
        // The file may have changed since it was shown.
        ShowPicture(v_.Still, held_.Full, NameOf(path_));
    } catch (const std::exception& e) {
        // On failure the waiting Use is dropped without running.
        v_.Lamp->SetValue(false);
        ShowMessage(WithReason("Error reading image file", e.what()));
        return;
    }
    v_.Lamp->SetValue(false);
    if (use)
        use();
}

std::array<QWidget*, 4> TLoadFile::Viewers() const
{
    return {v_.Still, v_.Animation, v_.Box, v_.Movie};
}

void TLoadFile::HideViewers()
{
    v_.Movie->SetActive(false);
    v_.Animation->SetAnimate(false);
    for (QWidget* viewer : Viewers())
        viewer->hide();
}

void TLoadFile::FitToPanel()
{
    const QSize size = FitToPanelSize(v_.Panel->size(), size_);
    if (!size.isValid())
        return;
    // The array is indexed by kind_, so its order must match the TShowKind values.
    Viewers()[std::size_t(kind_)]->resize(size);
    ReadWholeIfEnlarged();
}

void TLoadFile::ReadWholeIfEnlarged()
{
    const TPixelGraphic* image = v_.Still->PeekPixelGraphic();
    const QSize shown = v_.Still->size();
    // Only a fitted still whose viewer is now larger than its decoded image in either dimension
    // starts the whole read.
    if (kind_ == TShowKind::Still && state_ == TState::Fitted && image &&
        (shown.width() > image->GetWidth() || shown.height() > image->GetHeight()))
        ReadWhole();
}

void TLoadFile::ShowPicture(QWidget* Viewer, QSize Size, const std::string& Name)
{
    size_ = Size;
    SetStatus(v_.PicturePanel, PictureText(Name, Size.width(), Size.height()));
    // A picture larger than the panel less an 8-pixel margin is always fitted. A smaller one is
    // shown at its own size, at least 1×1, and fitted only when auto-zoom is checked.
    if (Size.boundedTo(v_.Panel->size() - QSize(8, 8)) != Size) {
        FitToPanel();
    } else {
        Viewer->resize(std::max(Size.width(), 1), std::max(Size.height(), 1));
        if (v_.AutoZoom->isChecked())
            FitToPanel();
    }
    Viewer->show();
}

void TLoadFile::Renamed(const std::string& From, const std::string& To)
{
    if (path_ != From)
        return;
    path_ = To;
    // held_ is renamed too, so Holds still matches and the rename costs no read.
    if (held_.Path == From)
        held_.Path = To;
    SetStatus(v_.PicturePanel, PictureText(NameOf(To), size_.width(), size_.height()));
}

void TLoadFile::SetStatus(int Panel, const std::string& Text)
{
    v_.Status->Panels()[Panel].SetText(Text);
}

} // namespace lumeno
