#include <cstdio>

// The application shell is not built yet: say so plainly and leave cleanly.
int main()
{
    std::puts("Quorvantis: the application window is not available yet in this build.");
    std::puts("The libraries are built and tested with `make test`; see README.md for what works.");
    return 0;
}
