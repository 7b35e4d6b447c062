#pragma once
// What a file carries besides its bytes, mode, owner and times: its access
// ACL and its extended attributes (desktop tags, ratings, the address it was
// fetched from). A save that puts a new file in the old one's place, and a
// move that copies a file to another file system, have to carry them over.

namespace lumeno {

// Where the new file stands in for the old one.
enum class TNewPlace {
    // In its place (a save): every attribute of the old file has to hold.
    Beside,
    // On another file system (a move): what that file system keeps is
    // carried; the system's own attributes (a security label) are those of
    // the new place.
    OtherFileSystem,
};

// Gives the new file to the access ACL and the user.* attributes of from,
// the file it stands in for, and takes away an ACL that it got from its
// folder's default where from has none. False with errno set when an
// attribute of from cannot be carried (one the user may not set, or one
// that was refused): beside from, from has to be rewritten in place instead.
bool CarryAclAndUserAttributes(int from, int to, TNewPlace place = TNewPlace::Beside);

} // namespace lumeno
