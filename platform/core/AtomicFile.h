#pragma once
// Replacing a file whole: the new contents go to a temporary file beside the target, which is
// flushed to the disk and renamed over the target, so the target always holds the old or the new
// file. Every save of the program goes through here.
//
// Temporaries are named "<target name>.qvxtmp-<pid>-<n>". A writer that dies mid-save leaves one
// behind; the next save of the same target removes those whose writer is gone. Errors name the
// target, never the temporary.

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>
#include <sys/types.h>

namespace qvx {

class AtomicFile {
public:
    // newFileMode is used when the target does not exist yet (the umask applies); an existing
    // target's permissions are kept.
    explicit AtomicFile(std::string target, mode_t newFileMode = 0666);
    ~AtomicFile(); // an uncommitted temporary is removed
    AtomicFile(const AtomicFile&) = delete;
    AtomicFile& operator=(const AtomicFile&) = delete;

    // Clears temporaries of dead writers of the target and creates a new one for reading and writing.
    bool Open();
    // The temporary's descriptor while open, -1 otherwise. Do not close it.
    int Descriptor() const { return mFd; }
    bool Write(const void* data, size_t size);
    bool Write(std::string_view text) { return Write(text.data(), text.size()); }
    // Streams the regular file at source into the temporary; a source that cannot be read fails,
    // its Error() naming the source.
    bool WriteFrom(const std::string& source);
    // Flushes the temporary to the disk, runs beforeReplace (which may throw; the temporary is then
    // removed by the destructor), renames it over the target and makes the rename durable.
    bool Commit(const std::function<void()>& beforeReplace = {});
    // Removes the temporary; the target stays as it was.
    void Abandon();
    // Commits many files written at once (a first start's copies): one flush of each filesystem they
    // lie on instead of one per file, then the renames, then each folder made durable once. False at
    // the first failure: then every file not in place has an Error() (a failed flush places none; after
    // a failed rename the files before it stay committed, those after it say they were cancelled).
    static bool CommitTogether(const std::vector<AtomicFile*>& files);

    const std::string& Target() const { return mTarget; }
    // After a failure: the errno value, and a sentence naming the target.
    int OsError() const { return mOsError; }
    const std::string& Error() const { return mError; }

    // The name a writer with this pid gives its n-th temporary of target.
    static std::string TemporaryName(const std::string& target, long pid, unsigned n);
    // Removes the temporaries beside target whose writer process no longer exists.
    static void RemoveDeadTemporaries(const std::string& target);

private:
    bool Fail(const char* what, int error);
    // Renames the flushed temporary over the target.
    bool Replace();
    void Close();

    std::string mTarget;
    mode_t mNewFileMode;
    std::string mTemporary;
    int mFd = -1;
    int mOsError = 0;
    std::string mError;
};

// Replaces path with data in one step; on failure error names path and the old file stays.
bool WriteFileAtomically(const std::string& path, std::string_view data, std::string& error,
                         mode_t newFileMode = 0666);

// Puts the file at from under the name to, replacing what is there in one step: a hard link, or a
// copy where links are not possible. False (errno set) when from cannot be read or to not written.
bool CopyFileAtomically(const std::string& from, const std::string& to);

// Opens path for reading when it is a regular file, without blocking on a FIFO or a device;
// returns the descriptor, or -1 with errno set (EINVAL for a file that is not a regular file).
int OpenRegularFile(const char* path);

} // namespace qvx
