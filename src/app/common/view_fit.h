#pragma once
// Rules of the main viewer: which viewer shows a file, the fit of a picture
// into the viewing panel, the size a picture is decoded at, the AVI player's
// thumbnail box, and the status texts of a shown file.

#include <QSize>

#include <string>

namespace lumeno {

// The viewer that shows a file, by its type: a clip in the player, a GIF in
// the animated control, a metafile or an icon in the picture box, anything
// else in the view control.
enum class TShowKind { Still, Animation, Box, Movie };
TShowKind ShowKindOf(const std::string& FileName);

// The viewer's size for a picture fitted into a panel (an 4-pixel margin on
// each side, the aspect kept); an invalid size for a picture without area.
QSize FitToPanelSize(QSize Panel, QSize Picture);
// The size to decode a picture of Full at for a viewer on Panel: the fitted
// size when the picture is shown at half its size or less (a decoder that
// scales then skips most of its work), else Full.
QSize DecodeSize(QSize Panel, QSize Full);
// An AVI frame shrunk into a 145-pixel box.
QSize ShrinkAviSize(QSize Frame);
// Upper case of the first three letters of the name's extension ("JPE" for
// x.jpeg), as the file list's type column shows it.
std::string ShowExt(const std::string& FileName);
// " name  (w x h)".
std::string PictureText(const std::string& Name, int Width, int Height);

} // namespace lumeno
