/*
 * Gathers the end points of consecutive one-line objects that share a pen and strokes them in one
 * PolyPolyline call. Take asks the answer registered for the object's kind, and Add flushes first
 * when the pen changes or the batch is full. An object that is refused also flushes, so it draws
 * over the lines before it. The answer table is shared by all batches.
 */
#include "objects/PlanLineBatch.h"

#include "objects/WZObject.h"
#include "platform/gdi/AfxGdi.h"
#include "platform/gdi/CDC.h"

#include <array>

namespace qvx {

namespace {

constexpr int kKinds = 128;
// Lines gathered before they are drawn: enough to pay the call's cost many times over.
constexpr size_t kBatchLines = 4096;

std::array<PlainPlanLineOf, kKinds>& Answers()
{
    static std::array<PlainPlanLineOf, kKinds> answers{};
    return answers;
}

const std::vector<DWORD>& Twos()
{
    // PolyPolyline reads one point count per line, so this must be at least as long as the fullest
    // batch.
    static const std::vector<DWORD> twos(kBatchLines, 2);
    return twos;
}

bool SamePen(const LOGPEN& a, const LOGPEN& b)
{
    return a.lopnStyle == b.lopnStyle && a.lopnWidth.x == b.lopnWidth.x && a.lopnColor == b.lopnColor;
}

} // namespace

void RegisterPlainPlanLine(int kind, PlainPlanLineOf answer)
{
    if (kind >= 0 && kind < kKinds)
        Answers()[static_cast<size_t>(kind)] = answer;
}

PlainPlanLineOf FindPlainPlanLine(int kind)
{
    return kind >= 0 && kind < kKinds ? Answers()[static_cast<size_t>(kind)] : nullptr;
}

bool PlanLineBatch::Take(WZObject& object, const CDrawContext& view)
{
    const PlainPlanLineOf answer = FindPlainPlanLine(object.GetKind());
    PlainPlanLine line;
    if (mDc == nullptr || answer == nullptr || !answer(object, view, line)) {
        Flush();
        return false;
    }
    Add(line);
    return true;
}

void PlanLineBatch::Add(const PlainPlanLine& line)
{
    if (!mEnds.empty() && (!SamePen(line.pen, mPen) || mEnds.size() / 2 == kBatchLines))
        Flush();
    if (mEnds.empty())
        mPen = line.pen;
    mEnds.push_back(line.from);
    mEnds.push_back(line.to);
}

void PlanLineBatch::Flush()
{
    if (mEnds.empty())
        return;
    CPen pen;
    pen.CreatePenIndirect(&mPen);
    CPen* previous = mDc->SelectObject(&pen);
    mDc->PolyPolyline(mEnds.data(), Twos().data(), static_cast<int>(mEnds.size() / 2));
    // The old pen goes back before the local one is destroyed.
    mDc->SelectObject(previous);
    // PolyPolyline does not move the current position itself.
    mDc->MoveTo(mEnds.back());
    mEnds.clear();
}

} // namespace qvx
