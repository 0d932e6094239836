// Drive queries: the whole file system is drive C:.

#include <sys/statvfs.h>

#include <atomic>
#include <cstring>
#include <string>

#include "platform/core/Paths.h"

namespace {

// "C:", "c:\\", "/" and paths on them are the one drive; other letters are not there.
bool OnTheDrive(LPCSTR root)
{
    if (root == nullptr || root[0] == '\0')
        return true;
    // root[1] can be read because root[0] is not the terminator. "D:\x" is refused, while "/data"
    // has no colon there and is accepted.
    if (root[1] == ':')
        return root[0] == 'C' || root[0] == 'c';
    return true;
}

bool SpaceOf(LPCSTR path, struct statvfs& info)
{
    if (!OnTheDrive(path)) {
        SetLastError(ERROR_PATH_NOT_FOUND);
        return false;
    }
    std::string normal = path == nullptr || path[0] == '\0' ? std::string("/") : qvx::NormalizePath(path);
    // statvfs fails on an empty path, so an empty normalized path means the root.
    if (normal.empty())
        normal = "/";
    if (statvfs(normal.c_str(), &info) != 0) {
        SetLastError(ERROR_PATH_NOT_FOUND);
        return false;
    }
    return true;
}

// Values too large for 32 bits stick at the maximum instead of wrapping: 5000000000 is reported as
// 4294967295. Null outputs are skipped.
void Put(LPDWORD out, ULONGLONG value)
{
    if (out != nullptr)
        *out = value > 0xFFFFFFFFull ? 0xFFFFFFFFu : static_cast<DWORD>(value);
}

std::atomic<UINT> gErrorMode{0};

} // namespace

DWORD GetLogicalDrives()
{
    // Bit 0 stands for A, so C is bit 2 and the result is 4.
    return 1u << ('C' - 'A');
}

UINT GetDriveType(LPCSTR root)
{
    return OnTheDrive(root) ? DRIVE_FIXED : DRIVE_NO_ROOT_DIR;
}

BOOL GetDiskFreeSpaceEx(LPCSTR path, ULONGLONG* freeToCaller, ULONGLONG* total, ULONGLONG* totalFree)
{
    struct statvfs info {};
    if (!SpaceOf(path, info))
        return FALSE;
    // f_bavail leaves out blocks reserved for privileged users, which f_bfree includes. Blocks
    // count in units of f_frsize: 1000 blocks of 4096 bytes give 4096000. The cast makes the
    // multiplication 64-bit.
    if (freeToCaller != nullptr)
        *freeToCaller = static_cast<ULONGLONG>(info.f_bavail) * info.f_frsize;
    if (total != nullptr)
        *total = static_cast<ULONGLONG>(info.f_blocks) * info.f_frsize;
    if (totalFree != nullptr)
        *totalFree = static_cast<ULONGLONG>(info.f_bfree) * info.f_frsize;
    return TRUE;
}

BOOL GetDiskFreeSpace(LPCSTR root, LPDWORD sectorsPerCluster, LPDWORD bytesPerSector, LPDWORD freeClusters,
                      LPDWORD totalClusters)
{
    struct statvfs info {};
    if (!SpaceOf(root, info))
        return FALSE;
    // One block is one cluster of one sector, as the old 32-bit call can express it.
    Put(sectorsPerCluster, 1);
    // The caller multiplies the outputs to get bytes, so the sector size must be the same unit
    // that the block counts use.
    Put(bytesPerSector, info.f_frsize);
    Put(freeClusters, info.f_bavail);
    Put(totalClusters, info.f_blocks);
    return TRUE;
}

BOOL GetVolumeInformation(LPCSTR root, LPSTR name, DWORD nameSize, LPDWORD serial, LPDWORD maxComponent,
                          LPDWORD flags, LPSTR fileSystem, DWORD fileSystemSize)
{
    struct statvfs info {};
    if (!SpaceOf(root, info))
        return FALSE;
    // The volume name and the file system name are reported as empty strings, each only when its
    // buffer has room for the terminator.
    if (name != nullptr && nameSize > 0)
        name[0] = '\0';
    Put(serial, info.f_fsid);
    Put(maxComponent, info.f_namemax);
    Put(flags, 0);
    if (fileSystem != nullptr && fileSystemSize > 0)
        fileSystem[0] = '\0';
    return TRUE;
}

UINT SetErrorMode(UINT mode)
{
    // Storing and fetching are one atomic step, so of two threads calling at once each gets back
    // the mode it replaced.
    return gErrorMode.exchange(mode);
}
