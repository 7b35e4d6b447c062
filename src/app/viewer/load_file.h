#pragma once
// The main viewer's current file: the viewer that shows it, the picture in
// the view control and the size it was read at, the file after it read
// ahead, and the whole picture when a command needs it. Showing runs on the
// main thread once the caller has returned to the event loop; requests that
// pile up before then collapse into one, so the last file asked for is the
// one shown.

#include "app/common/view_fit.h"
#include "platform/file_stamp.h"

#include <QObject>
#include <QSize>

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

class QAbstractButton;
class QWidget;

namespace lumeno {

class TALed;
class TDCAVIPlay;
class TdfsStatusBar;
class TGIFImage;
class TPGImage;
class TPictureBox;
class TPictureRead;
struct TPicture;

class TLoadFile : public QObject {
    Q_OBJECT
public:
    // What the loader reaches of its window.
    struct TViewers {
        QWidget* Panel = nullptr;
        TPGImage* Still = nullptr;
        TGIFImage* Animation = nullptr;
        TPictureBox* Box = nullptr;
        TDCAVIPlay* Movie = nullptr;
        TALed* Lamp = nullptr;
        TdfsStatusBar* Status = nullptr;
        // The status panels of the file's size and of its name and dimensions.
        int SizePanel = 0;
        int PicturePanel = 0;
        QAbstractButton* AutoZoom = nullptr;
        // Enables the commands that edit the file (off for a clip).
        std::function<void(bool Enabled)> EnableEditing;
        // The file the user is likely to ask for next; "" for none.
        std::function<std::string()> NextFile;
    };
    enum class TState {
        None,    // no current file
        Pending, // asked for; shown once the event loop runs
        Fitted,  // the view control shows a picture decoded at the size shown
        Whole,   // the file is shown from all it holds
        Failed,  // the file could not be shown
    };
    // The most a picture read ahead may take, in bytes: a larger one is kept
    // at the size shown.
    static constexpr std::int64_t ReadAheadBytes = 64 << 20;

    explicit TLoadFile(TViewers Viewers);
    ~TLoadFile() override;

    // Makes Path the current file and queues its showing unless one is queued.
    void Show(const std::string& Path);
    // No current file: the viewers are hidden and let go of their pictures.
    void Clear();
    // The current file, named From, is now named To.
    void Renamed(const std::string& From, const std::string& To);
    // Fits the current file's viewer to the panel; a still shown larger than
    // its picture was read is then read whole.
    void FitToPanel();
    // Runs Use once the view control holds the whole picture of the current
    // still: at once when it does, else after a read on a worker, the lamp
    // lit meanwhile. Showing another file, or a later Use, drops it.
    void UseWholePicture(std::function<void()> Use);
    // A read of the start file begun before the window was made.
    void AdoptRead(std::unique_ptr<TPictureRead> Read);
    // Drops what was read ahead, but for the current file (the list shows
    // another folder).
    void DropReadAhead();
    // Reads the file after the current one ahead, unless it is read already
    // (the list may know it only after the file is shown).
    void ReadAhead();

    const std::string& Path() const { return path_; }
    TShowKind Kind() const { return kind_; }
    TState State() const { return state_; }
    bool Pending() const { return state_ == TState::Pending; }
    // Showings done so far (for checks of the collapsing).
    int LoadCount() const { return loads_; }
    // The read of the file after the one shown (or of the start file); nullptr for none.
    const TPictureRead* Ahead() const { return ahead_.get(); }

private:
    // The picture in the view control.
    struct THeld {
        std::string Path;
        TFileStamp Stamp;
        QSize Full;
        bool Whole = false;
    };

    void LoadAndShow();
    void LoadInto(const TFileStamp& Now);
    void ShowMovie(const std::string& Name);
    void ShowStill(const TFileStamp& Now, const std::string& Name);
    void HideViewers();
    // In the order of the kinds of file they show.
    std::array<QWidget*, 4> Viewers() const;
    void ShowPicture(QWidget* Viewer, QSize Size, const std::string& Name);
    bool Holds(const TFileStamp& Now) const;
    // The picture read ahead for the current file, when it covers the size shown.
    TPicture TakeAhead(const TFileStamp& Now);
    // The current file read on the main thread.
    TPicture ReadHere(QSize Panel, const TFileStamp& Now);
    void Hold(TPicture Picture);
    // A still shown larger than it was read is read whole.
    void ReadWholeIfEnlarged();
    void ReadWhole();
    void WholeRead();
    void SetStatus(int Panel, const std::string& Text);

    TViewers v_;
    std::string path_;
    TShowKind kind_ = TShowKind::Still;
    TState state_ = TState::None;
    // The current file's own picture size, once it is shown.
    QSize size_;
    THeld held_;
    // The start file's read, then the file after the one shown.
    std::unique_ptr<TPictureRead> ahead_;
    std::unique_ptr<TPictureRead> whole_;
    // What waits for the whole picture.
    std::function<void()> wholeUse_;
    int loads_ = 0;
};

} // namespace lumeno
