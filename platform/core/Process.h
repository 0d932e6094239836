#pragma once
// Starting outside programs: always by an argument vector, never through a shell, so that blanks,
// quotes and shell characters in arguments reach the program as they are.

#include <string>
#include <sys/types.h>
#include <vector>

namespace qvx {

// Starts argv[0] with the arguments argv (argv[0] included). A program name without '/' is looked
// up on PATH. A non-empty folder becomes the child's current folder only; ours stays. Answers the
// child's pid, or -1 with error naming the program and the reason.
pid_t StartProcess(const std::vector<std::string>& argv, const std::string& folder, std::string& error);

// Waits for a child started by StartProcess to end; its exit status as waitpid reports it, -1 when
// the wait fails.
int WaitForProcess(pid_t pid);

// Collects the child's exit status on a thread of its own when it ends, so that no zombie stays
// behind for a child nobody waits for.
void ReapProcessWhenDone(pid_t pid);

} // namespace qvx
