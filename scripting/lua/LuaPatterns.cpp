// The string library's pattern functions with a step budget. The matcher runs in C, where the count
// hook that bounds a script's time never fires, and a pattern such as ("a?"):rep(40)..("a"):rep(40)
// backtracks for ages: every step counts, and a match that runs out of steps fails the script.
// Patterns end at their length, not at a NUL byte.

#include "scripting/lua/LuaPatterns.h"

#include "scripting/lua/LuaScriptManager.h"

#include <lauxlib.h>
#include <lua.h>

#include <cctype>
#include <cstring>
#include <string_view>

namespace {

// Sets the size of mCaptures; StartCapture checks it before it writes an entry.
constexpr int kMaxCaptures = 32;
// Both marks are negative, so they cannot be mistaken for a real capture length, which is 0 or
// more.
constexpr std::ptrdiff_t kCaptureUnfinished = -1;
constexpr std::ptrdiff_t kCapturePosition = -2;
constexpr char kEscape = '%';
// A pattern with none of these characters is searched by find as plain text.
constexpr std::string_view kSpecials = "^$*+?.([%-";
// Recursion of the matcher: one level per capture or optional item at most.
constexpr int kMaxDepth = 8192;

// A piece of the subject. The length is either a byte count or one of the two negative marks
// above.
struct Capture {
    const char* init = nullptr;
    std::ptrdiff_t length = 0;
};

// A backtracking matcher over one subject and one pattern. MatchHere walks the pattern and calls
// itself, through the helpers, wherever a choice may have to be undone; a null result makes the
// caller try its next choice. Captures describe the last successful Match and must be pushed
// before the next one. Malformed patterns and spent limits leave through luaL_error, which does
// not return.
class PatternMatcher {
public:
    // The step budget is set once per matcher, so all start positions tried with it draw on the
    // same count.
    PatternMatcher(lua_State* thread, const char* subject, std::size_t subjectLength, const char* patternEnd)
        : mThread(thread), mSubject(subject), mSubjectEnd(subject + subjectLength), mPatternEnd(patternEnd),
          mStepsLeft(CLuaScriptManager::FromState(thread).Limits().patternSteps)
    {
    }

    // The end of the match of the pattern at s, or null.
    const char* Match(const char* s, const char* p)
    {
        // Drops the captures of an earlier match, as gsub matches repeatedly with one matcher. The
        // steps left are deliberately not reset here.
        mLevel = 0;
        return MatchHere(s, p);
    }
    int PushCaptures(const char* s, const char* e)
    {
        // Without captures the whole match counts as one value. Find passes null for s because it
        // returns positions itself, and then gets no value for a pattern without captures.
        const int count = (mLevel == 0 && s != nullptr) ? 1 : mLevel;
        luaL_checkstack(mThread, count, "too many captures");
        for (int index = 0; index < count; ++index)
            PushCapture(index, s, e);
        return count;
    }
    void PushCapture(int index, const char* s, const char* e)
    {
        // Index 0 without captures means the whole match, which is why "%1" in a replacement works
        // for a pattern that has none.
        if (index >= mLevel) {
            if (index != 0)
                luaL_error(mThread, "invalid capture index");
            lua_pushlstring(mThread, s, static_cast<std::size_t>(e - s));
            return;
        }
        const std::ptrdiff_t length = mCaptures[index].length;
        if (length == kCaptureUnfinished)
            luaL_error(mThread, "unfinished capture");
        // A position capture yields a 1-based number: an init three bytes into the subject gives
        // 4.
        if (length == kCapturePosition)
            lua_pushinteger(mThread, mCaptures[index].init - mSubject + 1);
        else
            lua_pushlstring(mThread, mCaptures[index].init, static_cast<std::size_t>(length));
    }
    const char* SubjectEnd() const { return mSubjectEnd; }
    lua_State* Thread() const { return mThread; }

private:
    // With a budget of 3 the count goes 2, 1, 0 and the fourth step raises the error.
    void Step()
    {
        if (--mStepsLeft < 0)
            luaL_error(mThread, "pattern too complex: the match ran out of steps");
    }
    // Past the end both readers give 0, so looking ahead needs no bounds check by the caller. The
    // unsigned value keeps bytes above 127 valid for the ctype functions.
    int SubjectChar(const char* s) const { return s < mSubjectEnd ? static_cast<unsigned char>(*s) : 0; }
    int PatternChar(const char* p) const { return p < mPatternEnd ? static_cast<unsigned char>(*p) : 0; }

    // Maps '1' to index 0. "%0" gives -1 and is refused, as is a reference to a capture still
    // open, such as "(a%1)".
    int CheckCapture(int letter)
    {
        const int index = letter - '1';
        if (index < 0 || index >= mLevel || mCaptures[index].length == kCaptureUnfinished)
            luaL_error(mThread, "invalid capture index");
        return index;
    }
    // Searches from the newest capture down, so in "((a)b)" the first ')' closes the inner capture
    // and the second the outer. Position captures carry another mark and are passed over.
    int CaptureToClose()
    {
        for (int level = mLevel - 1; level >= 0; --level) {
            if (mCaptures[level].length == kCaptureUnfinished)
                return level;
        }
        luaL_error(mThread, "invalid pattern capture");
        return 0;
    }
    // Returns the place just after one pattern item, where a repeat sign may stand. The caller
    // must make sure that p is before the pattern's end.
    const char* ClassEnd(const char* p)
    {
        const char c = *p++;
        if (c == kEscape) {
            if (p >= mPatternEnd)
                luaL_error(mThread, "malformed pattern (ends with '%%')");
            return p + 1;
        }
        if (c != '[')
            return p;
        if (p < mPatternEnd && *p == '^')
            ++p;
        // The first character of a set is consumed before ']' is looked for, so "[]]" is a set
        // holding ']'. At the pattern's end the loop goes round once more to raise the error.
        do {
            if (p >= mPatternEnd)
                luaL_error(mThread, "malformed pattern (missing ']')");
            // Skips an escaped character, so the first ']' in "[%]]" does not end the set.
            if (*(p++) == kEscape && p < mPatternEnd)
                ++p;
        } while (p >= mPatternEnd || *p != ']');
        return p + 1;
    }
    // An upper-case letter inverts its class: "%D" accepts whatever "%d" rejects. A character that
    // names no class stands for itself, so "%." matches a dot, and that result is not inverted.
    static bool MatchClass(int c, int letter)
    {
        bool result = false;
        switch (std::tolower(letter)) {
        case 'a': result = std::isalpha(c); break;
        case 'c': result = std::iscntrl(c); break;
        case 'd': result = std::isdigit(c); break;
        case 'l': result = std::islower(c); break;
        case 'p': result = std::ispunct(c); break;
        case 's': result = std::isspace(c); break;
        case 'u': result = std::isupper(c); break;
        case 'w': result = std::isalnum(c); break;
        case 'x': result = std::isxdigit(c); break;
        case 'z': result = c == 0; break;
        default: return letter == c;
        }
        return std::isupper(letter) ? !result : result;
    }
    // p at '[', classEnd at its ']'.
    static bool MatchBracketClass(int c, const char* p, const char* classEnd)
    {
        // Holds the answer for a hit; '^' flips it, and running off the set returns the opposite.
        bool found = true;
        if (*(p + 1) == '^') {
            found = false;
            ++p;
        }
        while (++p < classEnd) {
            if (*p == kEscape) {
                ++p;
                if (MatchClass(c, static_cast<unsigned char>(*p)))
                    return found;
            } else if (*(p + 1) == '-' && p + 2 < classEnd) {
                // Moves p to the upper bound, leaving the lower one at p - 2. In "[a-]" nothing
                // follows the '-' inside the set, so this branch is not taken and '-' is an
                // ordinary member.
                p += 2;
                if (static_cast<unsigned char>(*(p - 2)) <= c && c <= static_cast<unsigned char>(*p))
                    return found;
            } else if (static_cast<unsigned char>(*p) == c) {
                return found;
            }
        }
        return !found;
    }
    // Tests one subject character against the item from p to ep. For a set, ep - 1 is its closing
    // ']'. The caller has to check that a subject character is left.
    static bool SingleMatch(int c, const char* p, const char* ep)
    {
        switch (*p) {
        case '.': return true;
        case kEscape: return MatchClass(c, static_cast<unsigned char>(*(p + 1)));
        case '[': return MatchBracketClass(c, p, ep - 1);
        default: return static_cast<unsigned char>(*p) == c;
        }
    }
    // Here p points at the two delimiters. For "%b()" on "(a(b)c)d" the depth runs 1, 2, 1, 0 and
    // the result points at 'd'.
    const char* MatchBalance(const char* s, const char* p)
    {
        if (p + 1 >= mPatternEnd)
            luaL_error(mThread, "unbalanced pattern");
        if (s >= mSubjectEnd || *s != *p)
            return nullptr;
        const char open = *p;
        const char close = *(p + 1);
        int depth = 1;
        while (++s < mSubjectEnd) {
            Step();
            // The closing character is tested first, so with two equal delimiters the next
            // occurrence ends the match instead of nesting.
            if (*s == close) {
                if (--depth == 0)
                    return s + 1;
            } else if (*s == open) {
                ++depth;
            }
        }
        return nullptr;
    }
    // Takes as many characters as fit, then gives them back one at a time until the rest matches.
    // For "a*ab" on "aaab" the count starts at 3, the rest fails there, and at 2 it matches "ab".
    // As ep is at the repeat sign, the rest begins at ep + 1.
    const char* MaxExpand(const char* s, const char* p, const char* ep)
    {
        std::ptrdiff_t count = 0;
        while (s + count < mSubjectEnd && SingleMatch(static_cast<unsigned char>(s[count]), p, ep)) {
            Step();
            ++count;
        }
        for (; count >= 0; --count) {
            if (const char* result = MatchHere(s + count, ep + 1))
                return result;
        }
        return nullptr;
    }
    // Tries the rest of the pattern first and takes one more character only when that fails, so
    // the shortest repeat wins. Each try pays its step in MatchHere.
    const char* MinExpand(const char* s, const char* p, const char* ep)
    {
        for (;;) {
            if (const char* result = MatchHere(s, ep + 1))
                return result;
            if (s >= mSubjectEnd || !SingleMatch(static_cast<unsigned char>(*s), p, ep))
                return nullptr;
            ++s;
        }
    }
    const char* StartCapture(const char* s, const char* p, std::ptrdiff_t what)
    {
        if (mLevel >= kMaxCaptures)
            luaL_error(mThread, "too many captures");
        // The entry must be in place before the rest is matched, because the rest closes it or
        // refers to it. On failure the level is taken back, so the caller sees the captures as
        // they were.
        mCaptures[mLevel] = {s, what};
        ++mLevel;
        const char* result = MatchHere(s, p);
        if (result == nullptr)
            --mLevel;
        return result;
    }
    // Sets the length for the rest of the pattern and reopens the capture if that fails. In
    // "(a*)ab" on "aaab" the capture is first closed with length 3, reopened, and then closed with
    // 2.
    const char* EndCapture(const char* s, const char* p)
    {
        const int level = CaptureToClose();
        mCaptures[level].length = s - mCaptures[level].init;
        const char* result = MatchHere(s, p);
        if (result == nullptr)
            mCaptures[level].length = kCaptureUnfinished;
        return result;
    }
    const char* MatchCapture(const char* s, int letter)
    {
        const int index = CheckCapture(letter);
        // A position capture's mark turns into a huge unsigned length here, so a reference to one
        // never matches.
        const auto length = static_cast<std::size_t>(mCaptures[index].length);
        if (static_cast<std::size_t>(mSubjectEnd - s) >= length && std::memcmp(mCaptures[index].init, s, length) == 0)
            return s + length;
        return nullptr;
    }

    // Counts the MatchHere calls now nested. The destructor lowers the count on each return path,
    // so only true nesting adds up, not the number of calls.
    class Depth {
    public:
        explicit Depth(PatternMatcher& matcher) : mMatcher(matcher)
        {
            if (++mMatcher.mDepth > kMaxDepth)
                luaL_error(mMatcher.mThread, "pattern too complex: it nests too deep");
        }
        ~Depth() { --mMatcher.mDepth; }
        Depth(const Depth&) = delete;
        Depth& operator=(const Depth&) = delete;

    private:
        PatternMatcher& mMatcher;
    };

    // Matches the pattern from p at s and returns the end of the match or null. Plain items are
    // handled by going round the loop; only captures and repeats recurse, which keeps long literal
    // patterns from using up the depth.
    const char* MatchHere(const char* s, const char* p)
    {
        Depth depth(*this);
        for (;;) {
            Step();
            if (p >= mPatternEnd)
                return s;
            switch (*p) {
            case '(':
                if (PatternChar(p + 1) == ')')
                    return StartCapture(s, p + 2, kCapturePosition);
                return StartCapture(s, p + 1, kCaptureUnfinished);
            case ')':
                return EndCapture(s, p + 1);
            case '$':
                // '$' is an anchor only as the last pattern character; elsewhere it falls through
                // and is matched as itself.
                if (p + 1 == mPatternEnd)
                    return s == mSubjectEnd ? s : nullptr;
                break;
            case kEscape:
                switch (PatternChar(p + 1)) {
                case 'b':
                    s = MatchBalance(s, p + 2);
                    if (s == nullptr)
                        return nullptr;
                    // Steps over '%', 'b' and the two delimiters, whose presence MatchBalance has
                    // checked.
                    p += 4;
                    continue;
                case 'f': {
                    p += 2;
                    if (PatternChar(p) != '[')
                        luaL_error(mThread, "missing '[' after '%%f' in pattern");
                    const char* ep = ClassEnd(p);
                    // The frontier matches where the previous character is outside the set and the
                    // next one inside, and it consumes nothing. Both ends of the subject count as
                    // 0, so "%f[%a]" matches at the start of "the".
                    const int previous = s == mSubject ? 0 : static_cast<unsigned char>(*(s - 1));
                    if (MatchBracketClass(previous, p, ep - 1) || !MatchBracketClass(SubjectChar(s), p, ep - 1))
                        return nullptr;
                    p = ep;
                    continue;
                }
                default:
                    if (std::isdigit(PatternChar(p + 1))) {
                        s = MatchCapture(s, PatternChar(p + 1));
                        if (s == nullptr)
                            return nullptr;
                        p += 2;
                        continue;
                    }
                    break;
                }
                break;
            default:
                break;
            }
            // From here on the item is a single character, class or set, and what stands at ep
            // decides how often it may occur.
            const char* ep = ClassEnd(p);
            const bool matches = s < mSubjectEnd && SingleMatch(static_cast<unsigned char>(*s), p, ep);
            switch (PatternChar(ep)) {
            case '?':
                // Taking the character is tried first. If the rest then fails, the loop goes on
                // behind the '?' with s unchanged.
                if (matches) {
                    if (const char* result = MatchHere(s + 1, ep + 1))
                        return result;
                }
                p = ep + 1;
                continue;
            case '*':
                return MaxExpand(s, p, ep);
            case '+':
                // One character is required, so the expansion starts behind it and may add none.
                return matches ? MaxExpand(s + 1, p, ep) : nullptr;
            case '-':
                return MinExpand(s, p, ep);
            default:
                if (!matches)
                    return nullptr;
                ++s;
                p = ep;
                continue;
            }
        }
    }

    lua_State* mThread;
    const char* mSubject;
    const char* mSubjectEnd;
    const char* mPatternEnd;
    long mStepsLeft;
    // Number of captures in use, the open ones included.
    int mLevel = 0;
    int mDepth = 0;
    Capture mCaptures[kMaxCaptures];
};

// The pattern argument, refused when longer than the limit.
const char* CheckPattern(lua_State* thread, int index, std::size_t& length)
{
    const char* pattern = luaL_checklstring(thread, index, &length);
    if (length > CLuaScriptManager::FromState(thread).Limits().patternBytes)
        luaL_error(thread, "pattern too long");
    return pattern;
}

// Counts negative positions from the end: with length 5, -1 becomes 5, while -9 lies before the
// start and becomes 0.
std::ptrdiff_t RelativePosition(std::ptrdiff_t position, std::size_t length)
{
    if (position < 0)
        position += static_cast<std::ptrdiff_t>(length) + 1;
    return position >= 0 ? position : 0;
}

int FindOrMatch(lua_State* thread, bool find)
{
    std::size_t subjectLength = 0;
    std::size_t patternLength = 0;
    const char* subject = luaL_checklstring(thread, 1, &subjectLength);
    const char* pattern = CheckPattern(thread, 2, patternLength);
    std::ptrdiff_t init = RelativePosition(luaL_optinteger(thread, 3, 1), subjectLength) - 1;
    // Positions 0 and before the start begin at the first byte. One past the end is cut to the
    // length, where an empty match is still possible.
    if (init < 0)
        init = 0;
    else if (static_cast<std::size_t>(init) > subjectLength)
        init = static_cast<std::ptrdiff_t>(subjectLength);
    const std::string_view patternText(pattern, patternLength);
    if (find && (lua_toboolean(thread, 4) || patternText.find_first_of(kSpecials) == std::string_view::npos)) {
        // memmem is linear in the subject whatever the text.
        const void* found = memmem(subject + init, subjectLength - static_cast<std::size_t>(init), pattern, patternLength);
        if (found != nullptr) {
            // For "ll" in "hello" the offset is 2, so the script gets 3 and 4, both 1-based and
            // inclusive.
            const std::ptrdiff_t at = static_cast<const char*>(found) - subject;
            lua_pushinteger(thread, at + 1);
            lua_pushinteger(thread, at + static_cast<std::ptrdiff_t>(patternLength));
            return 2;
        }
        lua_pushnil(thread);
        return 1;
    }
    // The '^' is dropped from the pattern and instead limits the loop below to its first start
    // position.
    const bool anchor = patternLength > 0 && pattern[0] == '^';
    const char* p = anchor ? pattern + 1 : pattern;
    PatternMatcher matcher(thread, subject, subjectLength, pattern + patternLength);
    const char* start = subject + init;
    // The subject's end is tried as a start position too, since a pattern may match the empty
    // string there.
    do {
        if (const char* end = matcher.Match(start, p)) {
            if (!find)
                return matcher.PushCaptures(start, end);
            // The end pointer is exclusive, so its offset is already the 1-based last position:
            // "l+" in "hello" gives 3 and 4. Any captures follow these two numbers.
            lua_pushinteger(thread, start - subject + 1);
            lua_pushinteger(thread, end - subject);
            return matcher.PushCaptures(nullptr, nullptr) + 2;
        }
    } while (start++ < matcher.SubjectEnd() && !anchor);
    lua_pushnil(thread);
    return 1;
}

int Find(lua_State* thread)
{
    return FindOrMatch(thread, true);
}

int MatchFunction(lua_State* thread)
{
    return FindOrMatch(thread, false);
}

// The iterator that Gmatch returns. Its upvalues are the subject, the pattern and the offset to go
// on from. Each call builds a new matcher and so starts with a full step budget. A leading '^' is
// not an anchor here but is matched as a character.
int GmatchStep(lua_State* thread)
{
    std::size_t subjectLength = 0;
    std::size_t patternLength = 0;
    const char* subject = lua_tolstring(thread, lua_upvalueindex(1), &subjectLength);
    const char* pattern = lua_tolstring(thread, lua_upvalueindex(2), &patternLength);
    PatternMatcher matcher(thread, subject, subjectLength, pattern + patternLength);
    for (const char* start = subject + lua_tointeger(thread, lua_upvalueindex(3)); start <= matcher.SubjectEnd();
         ++start) {
        const char* end = matcher.Match(start, pattern);
        if (end == nullptr)
            continue;
        lua_Integer next = end - subject;
        // An empty match must move on by one, or the next call would find it again. For "x*" on
        // "ab" the offsets go 0, 1, 2, and at 3 the loop does not run and the iteration ends.
        if (end == start)
            ++next;
        lua_pushinteger(thread, next);
        lua_replace(thread, lua_upvalueindex(3));
        return matcher.PushCaptures(start, end);
    }
    return 0;
}

int Gmatch(lua_State* thread)
{
    // The check also turns a number into a string in its stack slot, so GmatchStep finds strings
    // in its upvalues.
    luaL_checkstring(thread, 1);
    std::size_t patternLength = 0;
    CheckPattern(thread, 2, patternLength);
    // Drops further arguments so that exactly the subject, the pattern and the offset become the
    // three upvalues.
    lua_settop(thread, 2);
    lua_pushinteger(thread, 0);
    lua_pushcclosure(thread, GmatchStep, 3);
    return 1;
}

// Expands the replacement string: "%0" gives the whole match, "%1" to "%9" a capture, and '%'
// before another character gives that character. A single '%' at the very end adds nothing.
void AddReplacementText(PatternMatcher& matcher, luaL_Buffer& buffer, const char* s, const char* e)
{
    lua_State* thread = matcher.Thread();
    std::size_t length = 0;
    const char* text = lua_tolstring(thread, 3, &length);
    for (std::size_t at = 0; at < length; ++at) {
        if (text[at] != kEscape) {
            luaL_addchar(&buffer, text[at]);
            continue;
        }
        if (++at >= length)
            break;
        const auto c = static_cast<unsigned char>(text[at]);
        if (!std::isdigit(c)) {
            luaL_addchar(&buffer, text[at]);
        } else if (c == '0') {
            luaL_addlstring(&buffer, s, static_cast<std::size_t>(e - s));
        } else {
            matcher.PushCapture(c - '1', s, e);
            luaL_addvalue(&buffer);
        }
    }
}

// Adds what replaces one match. A function is called with the captures, a table is looked up with
// the first capture or, without captures, the whole match. The argument is read at fixed index 3
// because the buffer may keep its own pieces on top of the stack.
void AddReplacement(PatternMatcher& matcher, luaL_Buffer& buffer, const char* s, const char* e)
{
    lua_State* thread = matcher.Thread();
    switch (lua_type(thread, 3)) {
    case LUA_TNUMBER:
    case LUA_TSTRING:
        AddReplacementText(matcher, buffer, s, e);
        return;
    case LUA_TFUNCTION: {
        lua_pushvalue(thread, 3);
        const int count = matcher.PushCaptures(s, e);
        lua_call(thread, count, 1);
        break;
    }
    default:
        matcher.PushCapture(0, s, e);
        lua_gettable(thread, 3);
        break;
    }
    // Nil or false keeps the matched text. The pop and push leave one value on top, which
    // luaL_addvalue then takes.
    if (!lua_toboolean(thread, -1)) {
        lua_pop(thread, 1);
        lua_pushlstring(thread, s, static_cast<std::size_t>(e - s));
    } else if (!lua_isstring(thread, -1)) {
        luaL_error(thread, "invalid replacement value (a %s)", luaL_typename(thread, -1));
    }
    luaL_addvalue(&buffer);
}

int Gsub(lua_State* thread)
{
    std::size_t subjectLength = 0;
    std::size_t patternLength = 0;
    const char* subject = luaL_checklstring(thread, 1, &subjectLength);
    const char* pattern = CheckPattern(thread, 2, patternLength);
    const int replacementType = lua_type(thread, 3);
    // Without a limit there can be at most one match per start position, the subject's end
    // included: 4 for "abc".
    const lua_Integer most = luaL_optinteger(thread, 4, static_cast<lua_Integer>(subjectLength) + 1);
    luaL_argcheck(thread,
        replacementType == LUA_TNUMBER || replacementType == LUA_TSTRING || replacementType == LUA_TFUNCTION ||
            replacementType == LUA_TTABLE,
        3, "string/function/table expected");
    const bool anchor = patternLength > 0 && pattern[0] == '^';
    const char* p = anchor ? pattern + 1 : pattern;
    PatternMatcher matcher(thread, subject, subjectLength, pattern + patternLength);
    luaL_Buffer buffer;
    luaL_buffinit(thread, &buffer);
    const char* at = subject;
    lua_Integer count = 0;
    while (count < most) {
        const char* end = matcher.Match(at, p);
        if (end != nullptr) {
            ++count;
            AddReplacement(matcher, buffer, at, end);
        }
        // A match with text continues at its end. After an empty match or none, one character is
        // copied so the loop advances; at the subject's end it stops. Replacing "x*" with "-" in
        // "ab" gives "-a-b-" and 3.
        if (end != nullptr && end > at)
            at = end;
        else if (at < matcher.SubjectEnd())
            luaL_addchar(&buffer, *at++);
        else
            break;
        if (anchor)
            break;
    }
    // Copies what is left when the limit or the anchor ended the loop early.
    luaL_addlstring(&buffer, at, static_cast<std::size_t>(matcher.SubjectEnd() - at));
    luaL_pushresult(&buffer);
    lua_pushinteger(thread, count);
    return 2;
}

} // namespace

// Overwrites four entries in the existing string table, so the string library must be opened
// before this runs. Calls such as s:find reach the new functions as well, because the metatable of
// strings points to the same table.
void ReplacePatternFunctions(lua_State* state)
{
    lua_getglobal(state, "string");
    const luaL_Reg functions[] = {
        {"find", Find}, {"match", MatchFunction}, {"gmatch", Gmatch}, {"gsub", Gsub}, {nullptr, nullptr}};
    for (const luaL_Reg* entry = functions; entry->name != nullptr; ++entry) {
        lua_pushcfunction(state, entry->func);
        lua_setfield(state, -2, entry->name);
    }
    lua_pop(state, 1);
}
