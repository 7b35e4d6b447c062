#pragma once
// What a file carries besides its bytes, mode, owner and times: its access
// ACL and its extended attributes (desktop tags, ratings, the address it was
// fetched from). A save that puts a new file in the old one's place has to
// carry them over.

namespace lumeno {

// Gives the new file to the access ACL and the user.* attributes of the file
// from that it is to replace, and takes away an ACL that it got from its
// folder's default where the old file had none. False when an attribute of
// the old file cannot be carried (one the user may not set, or one that was
// refused): that file has to be rewritten in place instead.
bool CarryAclAndUserAttributes(int from, int to);

} // namespace lumeno
