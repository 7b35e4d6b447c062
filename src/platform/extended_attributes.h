#pragma once
// What a file carries besides its bytes, mode, owner and times: its access
// ACL and its extended attributes (desktop tags, ratings, the address it was
// fetched from). A save that puts a new file in the old one's place has to
// carry them over.

namespace lumeno {

// Gives the new file to the access ACL and the user.* attributes of from,
// the file it is to replace, and takes away an ACL that it got from its
// folder's default where from has none. False when an attribute of from
// cannot be carried (one the user may not set, or one that was refused):
// from has to be rewritten in place instead.
bool CarryAclAndUserAttributes(int from, int to);

} // namespace lumeno
