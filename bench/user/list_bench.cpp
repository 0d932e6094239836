// Filling and repainting a large list view, and expanding a large tree view.

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "platform/user/Controls.h"
#include "platform/user/Desktop.h"
#include "platform/user/ListView.h"
#include "platform/user/Paint.h"
#include "platform/user/TreeView.h"

namespace {

// Drives the list view and tree view directly with window messages and times filling, repainting
// and expanding them. Two helpers create the host window and a four-column report list, and
// another sends the insert messages from texts prepared in advance. Nothing is painted until
// PaintAll is called, so each benchmark decides whether painting falls inside its timed part.
// Creating the host resets the window system, which is why it must come before any other window.
HWND frame()
{
    user::RegisterControlClasses();
    user::ResetWindowSystem();
    user::SetDesktopSize(1920, 1080);
    WNDCLASS wc{};
    wc.lpfnWndProc = DefWindowProc;
    wc.lpszClassName = "BenchListHost";
    RegisterClass(&wc);
    return CreateWindowEx(0, "BenchListHost", "", WS_POPUP | WS_VISIBLE, 0, 0, 800, 600, nullptr, nullptr, nullptr, nullptr);
}

HWND reportList(HWND host)
{
    HWND list = CreateWindowEx(0, WC_LISTVIEW, "", WS_CHILD | WS_VISIBLE | LVS_REPORT, 0, 0, 800, 600, host, nullptr, nullptr, nullptr);
    // Four columns of 150 pixels take 600 of the 800 available, so all of them are visible and get
    // painted.
    const char* heads[] = {"Name", "Kind", "Length", "Layer"};
    for (int c = 0; c < 4; ++c) {
        // The const_cast is there because the structure is also used for reading text back and so
        // has a non-const pointer; an insert only reads it.
        LVCOLUMNA col{LVCF_TEXT | LVCF_WIDTH, 0, 150, const_cast<LPSTR>(heads[c]), 0, 0, 0, 0};
        SendMessage(list, LVM_INSERTCOLUMNA, static_cast<WPARAM>(c), reinterpret_cast<LPARAM>(&col));
    }
    return list;
}

// 10,000 rows of 4 columns inserted and their sub-item texts set, then painted once.
void fill(HWND list, const std::vector<std::string>& texts)
{
    // Needs an empty list and at least 10,000 texts, which are indexed without a check. It sends
    // 10,000 inserts and 30,000 text changes; painting is left to the caller.
    for (int i = 0; i < 10000; ++i) {
        LVITEMA item{};
        item.mask = LVIF_TEXT | LVIF_PARAM;
        item.iItem = i;
        item.pszText = const_cast<LPSTR>(texts[static_cast<size_t>(i)].c_str());
        item.lParam = i;
        SendMessage(list, LVM_INSERTITEMA, 0, reinterpret_cast<LPARAM>(&item));
        // Starts at 1 because the insert already set the text of column 0. The same text goes into
        // all four columns.
        for (int c = 1; c < 4; ++c) {
            LVITEMA cell{};
            cell.iSubItem = c;
            cell.pszText = const_cast<LPSTR>(texts[static_cast<size_t>(i)].c_str());
            SendMessage(list, LVM_SETITEMTEXTA, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&cell));
        }
    }
}

std::vector<std::string> rowTexts()
{
    std::vector<std::string> texts;
    for (int i = 0; i < 10000; ++i)
        texts.push_back("Track piece " + std::to_string(i));
    return texts;
}

void BM_ListViewFill(benchmark::State& state)
{
    // Prepared once outside the loop, so building strings does not count towards the fill time.
    auto texts = rowTexts();
    for (auto _ : state) {
        state.PauseTiming();
        HWND host = frame();
        HWND list = reportList(host);
        state.ResumeTiming();
        fill(list, texts);
        // Inside the timed part on purpose: the result covers filling plus one paint of the final
        // state.
        user::PaintAll();
        state.PauseTiming();
        // Takes down all windows with the timer paused, so the next pass begins with a new, empty
        // list.
        user::ResetWindowSystem();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_ListViewFill)->Unit(benchmark::kMillisecond);

void BM_ListViewRepaint(benchmark::State& state)
{
    HWND host = frame();
    HWND list = reportList(host);
    // The temporary texts end with this statement, which is fine because a list view keeps its own
    // copy of item text.
    fill(list, rowTexts());
    // Scrolls to the middle, so the repaint works on rows far from the start of the list. The
    // paint after it clears the work left from filling.
    SendMessage(list, LVM_ENSUREVISIBLE, 5000, FALSE);
    user::PaintAll();
    for (auto _ : state) {
        // Marks the whole list for repainting with its background erased; without this PaintAll
        // would have nothing to do for it.
        InvalidateRect(list, nullptr, TRUE);
        user::PaintAll();
    }
    user::ResetWindowSystem();
}
BENCHMARK(BM_ListViewRepaint)->Unit(benchmark::kMillisecond);

// 200 parents of 100 children each, every parent expanded, then painted.
void BM_TreeViewExpand(benchmark::State& state)
{
    for (auto _ : state) {
        state.PauseTiming();
        HWND host = frame();
        HWND tree = CreateWindowEx(0, WC_TREEVIEW, "", WS_CHILD | WS_VISIBLE | TVS_HASBUTTONS | TVS_HASLINES | TVS_LINESATROOT, 0, 0,
                                   800, 600, host, nullptr, nullptr, nullptr);
        std::vector<HTREEITEM> parents;
        // One structure serves all 20,200 inserts. Only hParent changes: the root for a group,
        // then the handle just returned for its 100 children.
        TVINSERTSTRUCTA ins{};
        ins.hInsertAfter = TVI_LAST;
        ins.item.mask = TVIF_TEXT;
        ins.item.pszText = const_cast<LPSTR>("Group");
        for (int p = 0; p < 200; ++p) {
            ins.hParent = TVI_ROOT;
            HTREEITEM parent = reinterpret_cast<HTREEITEM>(SendMessage(tree, TVM_INSERTITEMA, 0, reinterpret_cast<LPARAM>(&ins)));
            parents.push_back(parent);
            ins.hParent = parent;
            for (int c = 0; c < 100; ++c)
                SendMessage(tree, TVM_INSERTITEMA, 0, reinterpret_cast<LPARAM>(&ins));
        }
        // Paints the collapsed tree before the timer resumes, so the first paint of the window is
        // not charged to expanding.
        user::PaintAll();
        state.ResumeTiming();
        for (HTREEITEM parent : parents)
            SendMessage(tree, TVM_EXPAND, TVE_EXPAND, reinterpret_cast<LPARAM>(parent));
        // Scrolls to the last group before painting, so the single paint below shows the end of
        // the fully expanded tree.
        SendMessage(tree, TVM_ENSUREVISIBLE, 0, reinterpret_cast<LPARAM>(parents.back()));
        user::PaintAll();
        state.PauseTiming();
        user::ResetWindowSystem();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_TreeViewExpand)->Unit(benchmark::kMillisecond);

}  // namespace
