#pragma once

#include <sys/stat.h>

// The share modes of the files this process has open, as Windows keeps them: an open fails
// when its access is one that an earlier open of the same file does not share, or when it
// does not share an access that an earlier open has.
//
// Within the process the table below decides, with the full rules. Between processes the
// share mode travels as an advisory flock(2) lock on the open file description: an open that
// shares nothing takes an exclusive lock, every other open a shared one, so an exclusive open
// fails while another process has the file open through this class, and every open fails while
// another process holds it exclusively. Finer conflicts between processes (a reader that
// refuses writers) are not enforced, and programs that take no flock locks are not seen.
// Only regular files take part: devices and pipes have no share modes.
namespace basis_detail {

// Registers the open file fd (with its fstat answer) for pOwner with its access and share
// values (et_Access and et_Share); answers 0, or the error: the sharing violation code when an
// open of this or another process conflicts.
int n_AcquireShare(int fd, const struct stat& info, const void* pOwner, int nAccess, int nShare);
// Closes fd and drops pOwner's registration in one step, so another thread's open sees both
// or neither; answers 0 or close(2)'s error.
int n_CloseShared(int fd, const void* pOwner);

}  // namespace basis_detail
