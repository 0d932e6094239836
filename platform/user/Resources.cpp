// The resource scripts: an .rc-like text with menus, accelerator tables, dialogs, string tables
// and pictures drawn as character grids. Numbers, #define'd names and the usual style and key
// names are understood; anything else is a clear error naming the line.

#include "platform/user/Resources.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <map>
#include <memory>
#include <sstream>

#include "platform/core/StringTable.h"
#include "platform/gdi/AfxGdi.h"
#include "platform/gdi/Gdi.h"
#include "platform/user/Controls.h"
#include "platform/user/Cursor.h"
#include "platform/user/Dialog.h"
#include "platform/user/ListView.h"
#include "platform/user/Menu.h"
#include "platform/user/ScrollBar.h"

namespace user {

namespace {

// Turns resource script text into in-memory records and answers lookups for menus, accelerator
// tables, pictures and raw template bytes. Parser reads one statement after another and files the
// result by key in the process-wide Store, while strings and dialogs go to StringTable and
// RegisterDialogTemplate. A key is either an upper-cased name or "#n" for a number, and lookupKey
// must build the same form as Parser::nameKey or a lookup misses. A define has to come before the
// resources that use it, and a script has to be loaded before its resources are asked for.
// Pictures stay as ARGB pixels, from which bitmaps, cursors and packed DIB records are made.
constexpr UINT MF_END_FLAG = 0x0080;  // the last item of a level in a menu template

// One node of a menu tree. A pop-up uses items and leaves id at 0; a command uses id and leaves
// items empty. The root made by menuBody is a pop-up without text, and only its items are read
// when a menu is built or serialised.
struct MenuNode {
    std::string text;
    UINT id = 0;
    UINT flags = 0;
    bool popup = false;
    std::vector<MenuNode> items;
};

// Pixels run row by row from the top left, one 0xAARRGGBB value each, so argb must hold exactly
// width * height entries; packedDib indexes it on that assumption. An alpha byte of 0 marks a
// transparent pixel.
struct Picture {
    int width = 0;
    int height = 0;
    POINT hotspot{};
    std::vector<uint32_t> argb;
};

// The maps are keyed by "#n" or an upper-cased name, except symbols, which keeps the spelling of
// the script. Loading another script adds to these maps, and a repeated key replaces the earlier
// entry.
struct Store {
    std::map<std::string, MenuNode> menus;
    std::map<std::string, std::vector<ACCEL>> accels;
    std::map<std::string, Picture> cursors;
    std::map<std::string, Picture> icons;
    std::map<std::string, Picture> bitmaps;
    // Records read through FindResource, by type id and name: RT_TOOLBAR {version, size, count, ids},
    // RT_BITMAP a packed DIB (header, colour table, rows from the bottom up).
    std::map<std::pair<WORD, std::string>, std::vector<BYTE>> records;
    // Handles already made by LoadImageResource, keyed by "c" or "i" plus the resource key, so
    // that a cursor and an icon of the same name stay apart.
    std::map<std::string, HCURSOR> loaded;
    // Names from #define, matched with case. They outlive the script that defined them, so a later
    // script and lookupKey can use them too.
    std::map<std::string, long> symbols;
};

// The type half of the key in Store::records; RecordOf compares it with the integer type its
// caller passes.
constexpr WORD kBitmapType = 2;
constexpr WORD kToolBarType = 241;

// Transparent pixels become light grey, the face colour that loaders map to the button face.
uint32_t opaqueRgb(uint32_t argb) { return (argb >> 24) ? (argb & 0xFFFFFFu) : 0xC0C0C0u; }

Store& store()
{
    // Built on the first call, so the store exists whenever a loader first needs it, whatever the
    // start-up order of other static objects.
    static Store s;
    return s;
}

// The picture as a packed DIB; empty when its colours do not fit a table of that depth.
std::vector<BYTE> packedDib(const Picture& p, int bits)
{
    // The table gathers distinct colours in order of first use, and index holds one table position
    // per pixel. Both stay empty at 24 and 32 bits. A transparent pixel and an opaque 0xC0C0C0 one
    // share a table entry, because opaqueRgb maps both to the same value.
    std::vector<uint32_t> table;
    std::vector<BYTE> index;
    if (bits <= 8) {
        for (uint32_t argb : p.argb) {
            uint32_t rgb = opaqueRgb(argb);
            auto it = std::find(table.begin(), table.end(), rgb);
            if (it == table.end()) {
                // The table is full when another new colour turns up: 2 entries at 1 bit, 16 at 4,
                // 256 at 8. The empty result is unambiguous, since a successful one contains at
                // least the header.
                if (table.size() == (size_t{1} << bits))
                    return {};
                it = table.insert(table.end(), rgb);
            }
            index.push_back(static_cast<BYTE>(it - table.begin()));
        }
    }
    // DIB rows are padded to a multiple of 4 bytes. For 10 pixels at 24 bits, (240 + 31) / 32 = 8
    // double words, so a row takes 32 bytes although its pixels fill 30.
    size_t stride = ((static_cast<size_t>(p.width) * static_cast<size_t>(bits) + 31) / 32) * 4;
    BITMAPINFOHEADER h{sizeof(BITMAPINFOHEADER), p.width, p.height, 1, static_cast<WORD>(bits), BI_RGB,
                       static_cast<DWORD>(stride * static_cast<size_t>(p.height)), 0, 0,
                       static_cast<DWORD>(table.size()), 0};
    // The vector starts zeroed, which the code below relies on: indexes are or-ed into the row
    // bytes, and the row padding and the fourth byte of a 32-bit pixel are never written.
    std::vector<BYTE> out(sizeof h + table.size() * sizeof(RGBQUAD) + h.biSizeImage);
    std::memcpy(out.data(), &h, sizeof h);
    BYTE* at = out.data() + sizeof h;
    for (uint32_t rgb : table) {
        RGBQUAD q{static_cast<BYTE>(rgb), static_cast<BYTE>(rgb >> 8), static_cast<BYTE>(rgb >> 16), 0};
        std::memcpy(at, &q, sizeof q);
        at += sizeof q;
    }
    for (int y = 0; y < p.height; ++y) {
        // The positive height in the header means a bottom-up image, so the top row of the picture
        // goes last. With a height of 3, y = 0 lands in row 2.
        BYTE* row = at + stride * static_cast<size_t>(p.height - 1 - y);
        for (int x = 0; x < p.width; ++x) {
            size_t i = static_cast<size_t>(y) * static_cast<size_t>(p.width) + static_cast<size_t>(x);
            uint32_t rgb = opaqueRgb(p.argb[i]);
            if (bits <= 8) {
                size_t bit = static_cast<size_t>(x) * static_cast<size_t>(bits);
                // The leftmost pixel takes the highest bits of its byte. At 4 bits, x = 0 shifts
                // by 8 - 4 - 0 = 4 and x = 1 by 8 - 4 - 4 = 0; at 1 bit, x = 0 shifts by 7.
                row[bit / 8] |= static_cast<BYTE>(index[i] << (8 - bits - bit % 8));
            } else {
                BYTE* px = row + static_cast<size_t>(x) * static_cast<size_t>(bits / 8);
                // The colour is 0xRRGGBB and a DIB stores blue first, so the bytes go out from the
                // lowest up.
                px[0] = static_cast<BYTE>(rgb);
                px[1] = static_cast<BYTE>(rgb >> 8);
                px[2] = static_cast<BYTE>(rgb >> 16);
            }
        }
    }
    return out;
}

// Names a script may use without defining them. Parser::symbol looks here after the script's own
// defines, so a define can override an entry. A name in neither place stops the parse, so a style
// that is not listed must be added here or defined in the script.
const std::map<std::string, long>& builtins()
{
    static const std::map<std::string, long> b = {
        {"IDOK", 1}, {"IDCANCEL", 2}, {"IDABORT", 3}, {"IDRETRY", 4}, {"IDIGNORE", 5}, {"IDYES", 6}, {"IDNO", 7},
        {"IDCLOSE", 8}, {"IDHELP", 9}, {"IDC_STATIC", -1},
        {"WS_OVERLAPPED", WS_OVERLAPPED}, {"WS_POPUP", static_cast<long>(WS_POPUP)}, {"WS_CHILD", WS_CHILD},
        {"WS_VISIBLE", WS_VISIBLE}, {"WS_DISABLED", WS_DISABLED}, {"WS_CLIPSIBLINGS", WS_CLIPSIBLINGS},
        {"WS_CLIPCHILDREN", WS_CLIPCHILDREN}, {"WS_CAPTION", WS_CAPTION}, {"WS_BORDER", WS_BORDER},
        {"WS_DLGFRAME", WS_DLGFRAME}, {"WS_VSCROLL", WS_VSCROLL}, {"WS_HSCROLL", WS_HSCROLL}, {"WS_SYSMENU", WS_SYSMENU},
        {"WS_THICKFRAME", WS_THICKFRAME}, {"WS_GROUP", WS_GROUP}, {"WS_TABSTOP", WS_TABSTOP},
        {"WS_MINIMIZEBOX", WS_MINIMIZEBOX}, {"WS_MAXIMIZEBOX", WS_MAXIMIZEBOX}, {"WS_EX_CLIENTEDGE", WS_EX_CLIENTEDGE},
        {"WS_EX_STATICEDGE", WS_EX_STATICEDGE}, {"WS_EX_TOOLWINDOW", WS_EX_TOOLWINDOW},
        {"WS_EX_CONTROLPARENT", WS_EX_CONTROLPARENT}, {"WS_EX_DLGMODALFRAME", WS_EX_DLGMODALFRAME},
        {"WS_EX_TRANSPARENT", WS_EX_TRANSPARENT}, {"WS_EX_NOPARENTNOTIFY", WS_EX_NOPARENTNOTIFY},
        {"DS_MODALFRAME", DS_MODALFRAME}, {"DS_SETFONT", DS_SETFONT}, {"DS_CENTER", DS_CENTER}, {"DS_CONTROL", DS_CONTROL},
        {"DS_3DLOOK", DS_3DLOOK}, {"DS_FIXEDSYS", DS_FIXEDSYS}, {"DS_SHELLFONT", DS_SHELLFONT}, {"DS_ABSALIGN", DS_ABSALIGN},
        {"DS_CONTEXTHELP", DS_CONTEXTHELP}, {"DS_NOFAILCREATE", DS_NOFAILCREATE},
        {"BS_PUSHBUTTON", BS_PUSHBUTTON}, {"BS_DEFPUSHBUTTON", BS_DEFPUSHBUTTON}, {"BS_CHECKBOX", BS_CHECKBOX},
        {"BS_AUTOCHECKBOX", BS_AUTOCHECKBOX}, {"BS_RADIOBUTTON", BS_RADIOBUTTON}, {"BS_3STATE", BS_3STATE},
        {"BS_AUTO3STATE", BS_AUTO3STATE}, {"BS_GROUPBOX", BS_GROUPBOX}, {"BS_AUTORADIOBUTTON", BS_AUTORADIOBUTTON},
        {"BS_OWNERDRAW", BS_OWNERDRAW}, {"BS_LEFTTEXT", BS_LEFTTEXT}, {"BS_ICON", BS_ICON}, {"BS_BITMAP", BS_BITMAP},
        {"BS_PUSHLIKE", BS_PUSHLIKE}, {"BS_MULTILINE", BS_MULTILINE}, {"BS_NOTIFY", BS_NOTIFY}, {"BS_FLAT", BS_FLAT},
        {"BS_LEFT", BS_LEFT}, {"BS_RIGHT", BS_RIGHT}, {"BS_CENTER", BS_CENTER},
        {"SS_LEFT", SS_LEFT}, {"SS_CENTER", SS_CENTER}, {"SS_RIGHT", SS_RIGHT}, {"SS_ICON", SS_ICON},
        {"SS_BLACKRECT", SS_BLACKRECT}, {"SS_GRAYRECT", SS_GRAYRECT}, {"SS_WHITERECT", SS_WHITERECT},
        {"SS_BLACKFRAME", SS_BLACKFRAME}, {"SS_GRAYFRAME", SS_GRAYFRAME}, {"SS_ETCHEDHORZ", SS_ETCHEDHORZ},
        {"SS_ETCHEDVERT", SS_ETCHEDVERT}, {"SS_ETCHEDFRAME", SS_ETCHEDFRAME}, {"SS_BITMAP", SS_BITMAP},
        {"SS_OWNERDRAW", SS_OWNERDRAW}, {"SS_NOPREFIX", SS_NOPREFIX}, {"SS_NOTIFY", SS_NOTIFY},
        {"SS_CENTERIMAGE", SS_CENTERIMAGE}, {"SS_SUNKEN", SS_SUNKEN}, {"SS_LEFTNOWORDWRAP", SS_LEFTNOWORDWRAP},
        {"ES_LEFT", ES_LEFT}, {"ES_CENTER", ES_CENTER}, {"ES_RIGHT", ES_RIGHT}, {"ES_MULTILINE", ES_MULTILINE},
        {"ES_UPPERCASE", ES_UPPERCASE}, {"ES_LOWERCASE", ES_LOWERCASE}, {"ES_PASSWORD", ES_PASSWORD},
        {"ES_AUTOVSCROLL", ES_AUTOVSCROLL}, {"ES_AUTOHSCROLL", ES_AUTOHSCROLL}, {"ES_NOHIDESEL", ES_NOHIDESEL},
        {"ES_READONLY", ES_READONLY}, {"ES_WANTRETURN", ES_WANTRETURN}, {"ES_NUMBER", ES_NUMBER},
        {"LBS_NOTIFY", LBS_NOTIFY}, {"LBS_SORT", LBS_SORT}, {"LBS_MULTIPLESEL", LBS_MULTIPLESEL},
        {"LBS_OWNERDRAWFIXED", LBS_OWNERDRAWFIXED}, {"LBS_OWNERDRAWVARIABLE", LBS_OWNERDRAWVARIABLE},
        {"LBS_HASSTRINGS", LBS_HASSTRINGS}, {"LBS_USETABSTOPS", LBS_USETABSTOPS},
        {"LBS_NOINTEGRALHEIGHT", LBS_NOINTEGRALHEIGHT}, {"LBS_MULTICOLUMN", LBS_MULTICOLUMN},
        {"LBS_WANTKEYBOARDINPUT", LBS_WANTKEYBOARDINPUT}, {"LBS_EXTENDEDSEL", LBS_EXTENDEDSEL},
        {"LBS_DISABLENOSCROLL", LBS_DISABLENOSCROLL}, {"LBS_NOSEL", LBS_NOSEL}, {"LBS_STANDARD", LBS_STANDARD},
        {"CBS_SIMPLE", CBS_SIMPLE}, {"CBS_DROPDOWN", CBS_DROPDOWN}, {"CBS_DROPDOWNLIST", CBS_DROPDOWNLIST},
        {"CBS_OWNERDRAWFIXED", CBS_OWNERDRAWFIXED}, {"CBS_OWNERDRAWVARIABLE", CBS_OWNERDRAWVARIABLE},
        {"CBS_AUTOHSCROLL", CBS_AUTOHSCROLL}, {"CBS_SORT", CBS_SORT}, {"CBS_HASSTRINGS", CBS_HASSTRINGS},
        {"CBS_NOINTEGRALHEIGHT", CBS_NOINTEGRALHEIGHT}, {"CBS_DISABLENOSCROLL", CBS_DISABLENOSCROLL},
        {"SBS_HORZ", SBS_HORZ}, {"SBS_VERT", SBS_VERT},
        {"LVS_REPORT", LVS_REPORT}, {"LVS_LIST", LVS_LIST}, {"LVS_SINGLESEL", LVS_SINGLESEL}, {"LVS_SHOWSELALWAYS", LVS_SHOWSELALWAYS},
        {"LVS_ALIGNLEFT", LVS_ALIGNLEFT}, {"LVS_NOLABELWRAP", LVS_NOLABELWRAP}, {"LVS_NOSORTHEADER", LVS_NOSORTHEADER},
        {"LVS_EDITLABELS", LVS_EDITLABELS},
        {"VK_BACK", VK_BACK}, {"VK_TAB", VK_TAB}, {"VK_RETURN", VK_RETURN}, {"VK_ESCAPE", VK_ESCAPE},
        {"VK_SPACE", VK_SPACE}, {"VK_PRIOR", VK_PRIOR}, {"VK_NEXT", VK_NEXT}, {"VK_END", VK_END}, {"VK_HOME", VK_HOME},
        {"VK_LEFT", VK_LEFT}, {"VK_UP", VK_UP}, {"VK_RIGHT", VK_RIGHT}, {"VK_DOWN", VK_DOWN}, {"VK_INSERT", VK_INSERT},
        {"VK_DELETE", VK_DELETE}, {"VK_F1", VK_F1}, {"VK_F2", VK_F2}, {"VK_F3", VK_F3}, {"VK_F4", VK_F4},
        {"VK_F5", VK_F5}, {"VK_F6", VK_F6}, {"VK_F7", VK_F7}, {"VK_F8", VK_F8}, {"VK_F9", VK_F9}, {"VK_F10", VK_F10},
        {"VK_F11", VK_F11}, {"VK_F12", VK_F12}, {"VK_ADD", VK_ADD}, {"VK_SUBTRACT", VK_SUBTRACT},
    };
    return b;
}

// Word, String and Punct tokens carry text and leave number at 0; a Number carries number and
// leaves text empty, so it cannot match a keyword in accept. The line is the one on which the
// token starts.
struct Token {
    enum Kind { End, Word, Number, String, Punct } kind = End;
    std::string text;
    long number = 0;
    int line = 0;
};

// A recursive-descent parser with one token of lookahead. Methods consume tokens through next and
// accept, and report errors by throwing from fail, which Run turns into a message. It keeps a
// reference to the source text, which must outlive the parser.
class Parser {
public:
    explicit Parser(const std::string& text) : src_(text) {}

    bool Run(std::string* error)
    {
        // Reads statements until the text ends. On an error the statements already read stay
        // stored, and the one that failed leaves no partial menu, picture or dialog, because those
        // are stored only once fully read. Strings are the exception: they are set one at a time.
        try {
            while (peek().kind != Token::End)
                statement();
            return true;
        } catch (const std::runtime_error& e) {
            if (error)
                *error = "line " + std::to_string(line_) + ": " + e.what();
            return false;
        }
    }

private:
    const std::string& src_;
    size_t pos_ = 0;
    int line_ = 1;
    bool peeked_ = false;
    bool lexing_ = false;
    // The line of the last consumed token. It can lag behind line_, because a peek moves the lexer
    // on to the next token, possibly several lines down.
    int lastLine_ = 1;
    Token tok_;

    [[noreturn]] void fail(const std::string& what)
    {
        // Outside the lexer the error belongs to the last consumed token, not to where the
        // lookahead has got to. Inside the lexer, line_ is already the right place, as for a
        // string that is not closed.
        if (!lexing_)
            line_ = lastLine_;
        throw std::runtime_error(what);
    }

    void skipSpace()
    {
        // Loops because a comment may be followed by more space and further comments. The line
        // break that ends a comment is left for the next pass, so that it is counted in line_.
        for (;;) {
            while (pos_ < src_.size() && isspace(static_cast<unsigned char>(src_[pos_]))) {
                if (src_[pos_] == '\n')
                    ++line_;
                ++pos_;
            }
            if (src_.compare(pos_, 2, "//") == 0) {
                while (pos_ < src_.size() && src_[pos_] != '\n')
                    ++pos_;
                continue;
            }
            break;
        }
    }

    Token lex()
    {
        // The flag tells fail which line to report. It stays set when lexToken throws, which does
        // no harm as the parse ends there.
        lexing_ = true;
        Token t = lexToken();
        lexing_ = false;
        return t;
    }

    Token lexToken()
    {
        skipSpace();
        Token t;
        t.line = line_;
        if (pos_ >= src_.size())
            return t;
        char c = src_[pos_];
        if (c == '"') {
            t.kind = Token::String;
            for (;;) {
                // Steps over the opening quote on the first pass, and over the second quote of a
                // "" pair on later ones. The source "a""b" thus gives a"b as a single token.
                ++pos_;
                while (pos_ < src_.size() && src_[pos_] != '"') {
                    char ch = src_[pos_++];
                    // A string must close on the line it starts on, so a forgotten quote is
                    // reported there instead of swallowing the following lines.
                    if (ch == '\n')
                        fail("string not closed");
                    if (ch == '\\' && pos_ < src_.size()) {
                        char e = src_[pos_++];
                        ch = e == 't' ? '\t' : e == 'n' ? '\n' : e;
                    }
                    t.text += ch;
                }
                if (pos_ >= src_.size())
                    fail("string not closed");
                ++pos_;
                // "" inside a string stands for one quote, as in .rc files
                if (pos_ >= src_.size() || src_[pos_] != '"')
                    return t;
                t.text += '"';
            }
        }
        // A minus directly before a digit belongs to the number, as there is no subtraction in the
        // scripts. "10 -5" is therefore two numbers.
        if (isdigit(static_cast<unsigned char>(c)) || (c == '-' && pos_ + 1 < src_.size() && isdigit(static_cast<unsigned char>(src_[pos_ + 1])))) {
            t.kind = Token::Number;
            char* end = nullptr;
            // Base 0 lets the prefix choose the radix: 0x10 is 16, 010 is octal 8 and 10 is ten.
            // The digit checked above guarantees that end moves forward. The L and U suffixes are
            // skipped below without effect.
            t.number = std::strtol(src_.c_str() + pos_, &end, 0);
            pos_ = static_cast<size_t>(end - src_.c_str());
            while (pos_ < src_.size() && (src_[pos_] == 'L' || src_[pos_] == 'U'))
                ++pos_;
            return t;
        }
        // A # may start or continue a word, so #define arrives as one token.
        if (isalpha(static_cast<unsigned char>(c)) || c == '_' || c == '#') {
            t.kind = Token::Word;
            while (pos_ < src_.size() && (isalnum(static_cast<unsigned char>(src_[pos_])) || src_[pos_] == '_' || src_[pos_] == '#'))
                t.text += src_[pos_++];
            return t;
        }
        // Any other character becomes a one-character token. The lexer does not reject it; the
        // parser fails when it expected something else.
        t.kind = Token::Punct;
        t.text = std::string(1, c);
        ++pos_;
        return t;
    }

    // Reads a token only if none is waiting, so repeated peeks return the same one. The reference
    // points at tok_, which the next read overwrites; copy the token to keep it longer.
    Token& peek()
    {
        if (!peeked_) {
            tok_ = lex();
            peeked_ = true;
        }
        return tok_;
    }

    Token next()
    {
        Token t = peek();
        peeked_ = false;
        // The end of the text does not count as a token here, so an error at the end names the
        // line of the last real token.
        if (t.kind != Token::End)
            lastLine_ = t.line;
        return t;
    }

    // Consumes the next token if its text equals the word, and otherwise leaves it waiting. The
    // match is exact, so keywords must be in upper case.
    bool accept(const char* word)
    {
        // Loops of the form while (!accept("END")) would otherwise go on to parse an item at the
        // end of the text and give a misleading message.
        if (peek().kind == Token::End && std::strcmp(word, "END") == 0)
            fail("the text ends before END");
        if (peek().kind != Token::End && peek().text == word) {
            next();
            return true;
        }
        return false;
    }

    void expect(const char* word)
    {
        if (!accept(word))
            fail(std::string("expected ") + word);
    }

    // The result is ignored, so a comma between fields may be left out: "10 20" reads like "10,
    // 20". Where a comma decides whether an optional field follows, the callers test accept(",")
    // themselves.
    void comma() { accept(","); }

    long symbol(const std::string& name)
    {
        // Only defines read so far are known, so a name must be defined above its first use.
        auto& s = store().symbols;
        if (auto it = s.find(name); it != s.end())
            return it->second;
        if (auto it = builtins().find(name); it != builtins().end())
            return it->second;
        fail("unknown name " + name);
    }

    // A number, a name, or names and numbers joined by | (and NOT name to clear bits).
    long value()
    {
        long v = 0;
        bool any = false;
        for (;;) {
            // Terms apply from left to right, so a NOT clears only bits set before it: 3 | NOT 1
            // gives 2, whereas NOT 1 | 3 gives 3.
            const bool negate = accept("NOT");
            const long x = term();
            v = negate ? (v & ~x) : (any ? (v | x) : x);
            any = true;
            if (!accept("|"))
                return v;
        }
    }

    long term()
    {
        Token t = next();
        if (t.kind == Token::Number)
            return t.number;
        if (t.kind != Token::Word)
            fail("expected a number or a name");
        return symbol(t.text);
    }

    // A style: the statement's defaults, with names and numbers joined by | added and NOT names cleared.
    DWORD style(DWORD defaults)
    {
        // Starting from the defaults is what makes a lone NOT useful. For a PUSHBUTTON, "NOT
        // WS_TABSTOP" takes the tab stop out of the default style and keeps WS_VISIBLE, where
        // value() would return 0.
        long v = static_cast<long>(defaults);
        for (;;) {
            const bool negate = accept("NOT");
            const long x = term();
            v = negate ? (v & ~x) : (v | x);
            if (!accept("|"))
                return static_cast<DWORD>(v);
        }
    }

    std::string text()
    {
        Token t = next();
        if (t.kind != Token::String)
            fail("expected a text in quotes");
        return t.text;
    }

    bool atValue() { return peek().kind == Token::Number || peek().kind == Token::Word; }

    // Gives the number 128 as "#128" and a word in upper case, without looking at the defines;
    // nameKey does that first.
    std::string key(const Token& t) { return t.kind == Token::Number ? "#" + std::to_string(t.number) : upper(t.text); }

    static std::string upper(std::string s)
    {
        for (auto& c : s)
            c = static_cast<char>(toupper(static_cast<unsigned char>(c)));
        return s;
    }

    // A resource named by a define is filed under its number. After "#define IDR_MAIN 128", a menu
    // IDR_MAIN gets the key "#128". The key is fixed at this point, so a define that comes later
    // does not change it. Built-in names are not consulted.
    std::string nameKey(const Token& t)
    {
        if (t.kind == Token::Word) {
            auto& s = store().symbols;
            if (auto it = s.find(t.text); it != s.end())
                return "#" + std::to_string(it->second);
        }
        return key(t);
    }

    void statement()
    {
        Token first = next();
        if (first.kind == Token::Word && first.text == "#define") {
            Token name = next();
            if (name.kind != Token::Word)
                fail("#define needs a name");
            // A repeated define replaces the value, and resources already filed under the old
            // number keep their key.
            store().symbols[name.text] = value();
            return;
        }
        if (first.kind == Token::Word && first.text == "STRINGTABLE") {
            stringTable();
            return;
        }
        if (first.kind != Token::Word && first.kind != Token::Number)
            fail("expected a resource name");
        Token type = next();
        if (type.kind != Token::Word)
            fail("expected a resource type");
        std::string k = nameKey(first);
        // The body is parsed before the map entry is made, since the right side of an assignment
        // is evaluated first. A failing body therefore neither adds an empty entry nor harms an
        // earlier one with the same key.
        if (type.text == "MENU" || type.text == "MENUEX")
            store().menus[k] = menuBody();
        else if (type.text == "ACCELERATORS")
            store().accels[k] = accelerators();
        else if (type.text == "DIALOG" || type.text == "DIALOGEX")
            dialog(k, type.text == "DIALOGEX");
        else if (type.text == "CURSOR")
            store().cursors[k] = picture(true);
        else if (type.text == "ICON")
            store().icons[k] = picture(false);
        else if (type.text == "BITMAP")
            bitmap(k);
        else if (type.text == "TOOLBAR")
            store().records[{kToolBarType, k}] = toolbar();
        else
            fail("unknown resource type " + type.text);
    }

    // TOOLBAR width, height BEGIN BUTTON id | SEPARATOR ... END
    std::vector<BYTE> toolbar()
    {
        // The words are version 1, button width, button height and a count filled in at the end,
        // followed by one id per button. A separator is an id of 0.
        std::vector<WORD> rec{1, 0, 0, 0};
        rec[1] = static_cast<WORD>(value());
        comma();
        rec[2] = static_cast<WORD>(value());
        expect("BEGIN");
        while (!accept("END")) {
            if (accept("SEPARATOR")) {
                rec.push_back(0);
                continue;
            }
            expect("BUTTON");
            rec.push_back(static_cast<WORD>(value()));
        }
        // Counts the entries after the four header words, separators included: two buttons with a
        // separator between them make 7 words and a count of 3.
        rec[3] = static_cast<WORD>(rec.size() - 4);
        std::vector<BYTE> bytes(rec.size() * sizeof(WORD));
        std::memcpy(bytes.data(), rec.data(), bytes.size());
        return bytes;
    }

    void stringTable()
    {
        expect("BEGIN");
        while (!accept("END")) {
            UINT id = static_cast<UINT>(value());
            comma();
            // Each string is handed over as soon as it is read, so those before an error stay set.
            StringTable::Set(id, CString(text().c_str()));
        }
    }

    MenuNode menuBody()
    {
        MenuNode root;
        root.popup = true;
        expect("BEGIN");
        while (!accept("END"))
            root.items.push_back(menuItem());
        return root;
    }

    // Reads options for as long as a comma follows, so a menu item without a trailing comma has no
    // flags. An unknown option is an error and is not skipped.
    UINT menuFlags()
    {
        UINT f = 0;
        while (accept(",")) {
            Token t = next();
            if (t.text == "GRAYED")
                f |= MF_GRAYED;
            else if (t.text == "INACTIVE")
                f |= MF_DISABLED;
            else if (t.text == "CHECKED")
                f |= MF_CHECKED;
            else if (t.text == "MENUBREAK")
                f |= MF_MENUBREAK;
            else if (t.text == "MENUBARBREAK")
                f |= MF_MENUBARBREAK;
            else if (t.text == "HELP")
                f |= MF_HELP;
            else
                fail("unknown menu option " + t.text);
        }
        return f;
    }

    // Reads a POPUP with its nested items, or a single MENUITEM. The depth counts the enclosing
    // pop-ups and bounds the recursion, so that a script cannot exhaust the stack; pop-ups at
    // depth 0 to 16 are accepted.
    MenuNode menuItem(int depth = 0)
    {
        MenuNode n;
        if (accept("POPUP")) {
            if (depth > 16)
                fail("pop-up menus nest too deep");
            n.popup = true;
            n.text = text();
            n.flags = menuFlags();
            expect("BEGIN");
            while (!accept("END"))
                n.items.push_back(menuItem(depth + 1));
            return n;
        }
        expect("MENUITEM");
        if (accept("SEPARATOR")) {
            n.flags = MF_SEPARATOR;
            return n;
        }
        n.text = text();
        comma();
        n.id = static_cast<UINT>(value());
        n.flags = menuFlags();
        return n;
    }

    std::vector<ACCEL> accelerators()
    {
        std::vector<ACCEL> out;
        expect("BEGIN");
        while (!accept("END")) {
            ACCEL a{};
            Token k = peek();
            bool ctrlChar = false;
            if (k.kind == Token::String) {
                std::string s = text();
                if (s.size() == 2 && s[0] == '^') {
                    // "^C" means the control character: 'C' - 'A' + 1 = 3. The letter may be in
                    // either case.
                    a.key = static_cast<WORD>(toupper(static_cast<unsigned char>(s[1])) - 'A' + 1);
                    ctrlChar = true;
                } else if (s.size() == 1) {
                    // A single character keeps its case, so "a" gives 97 and "A" gives 65.
                    a.key = static_cast<WORD>(static_cast<unsigned char>(s[0]));
                } else {
                    fail("an accelerator key is one character");
                }
            } else {
                // Without quotes the key is a number or a name such as VK_F5. It is read as a
                // virtual key only if VIRTKEY is among the options; that flag is not implied.
                a.key = static_cast<WORD>(value());
            }
            comma();
            a.cmd = static_cast<WORD>(value());
            while (accept(",")) {
                Token o = next();
                if (o.text == "VIRTKEY")
                    a.fVirt |= FVIRTKEY;
                else if (o.text == "ASCII")
                    ;
                else if (o.text == "NOINVERT")
                    a.fVirt |= FNOINVERT;
                else if (o.text == "SHIFT")
                    a.fVirt |= FSHIFT;
                else if (o.text == "CONTROL")
                    a.fVirt |= FCONTROL;
                else if (o.text == "ALT")
                    a.fVirt |= FALT;
                else
                    fail("unknown accelerator option " + o.text);
            }
            (void)ctrlChar;
            out.push_back(a);
        }
        return out;
    }

    void dialog(const std::string& k, bool ex)
    {
        DialogTemplate t;
        t.x = static_cast<int>(value());
        comma();
        t.y = static_cast<int>(value());
        comma();
        t.cx = static_cast<int>(value());
        comma();
        t.cy = static_cast<int>(value());
        // Only DIALOGEX takes a fifth number, which is read and dropped. After a plain DIALOG the
        // extra comma fails at the check for BEGIN.
        if (ex && accept(","))
            value();  // help id
        // The clauses may come in any order, and a repeated one replaces the earlier value. STYLE
        // is read with value(), so it replaces the default style of the template instead of adding
        // to it. The first word that is no clause ends the loop and must be BEGIN.
        for (;;) {
            if (accept("STYLE"))
                t.style = static_cast<DWORD>(value());
            else if (accept("EXSTYLE"))
                t.exStyle = static_cast<DWORD>(value());
            else if (accept("CAPTION"))
                t.caption = text();
            else if (accept("MENU"))
                t.menu = key(next());
            else if (accept("CLASS"))
                t.className = text();
            else if (accept("FONT")) {
                t.pointSize = static_cast<int>(value());
                comma();
                t.fontName = text();
                // Further font fields are read to keep the parser in step, but their values are
                // not kept.
                while (accept(","))
                    value();
            } else
                break;
        }
        expect("BEGIN");
        while (!accept("END"))
            t.items.push_back(control());
        // Registered only after END has been read, so a dialog with an error in it never becomes
        // available.
        RegisterDialogTemplate(k.c_str(), std::move(t));
    }

    // x, y, cx, cy [, style [, exstyle]]
    void geometry(DialogItemTemplate& it, bool withStyle)
    {
        it.x = static_cast<int>(value());
        comma();
        it.y = static_cast<int>(value());
        comma();
        it.cx = static_cast<int>(value());
        comma();
        it.cy = static_cast<int>(value());
        if (withStyle && accept(",")) {
            // it.style already holds the defaults of the statement, so the script adds to them or
            // clears bits with NOT. CONTROL passes withStyle as false because its style comes
            // before the position.
            it.style = style(it.style);
            if (accept(","))
                it.exStyle = static_cast<DWORD>(value());
        }
    }

    // A control's text: a string, or a resource number written "#n".
    std::string label() { return peek().kind == Token::String ? text() : "#" + std::to_string(value()); }

    // A control statement's class and style; a labelled one gives its text before its id.
    struct ControlStatement {
        const char* keyword;
        const char* cls;
        DWORD style;
        bool labelled;
    };

    // Finds the row for a keyword, or returns null for CONTROL and for unknown words, which
    // control() then tells apart. The rows are static, so the pointer stays valid.
    static const ControlStatement* controlStatement(const std::string& k)
    {
        static const ControlStatement statements[] = {
            {"LTEXT", WC_STATIC, SS_LEFT | WS_GROUP, true},
            {"CTEXT", WC_STATIC, SS_CENTER | WS_GROUP, true},
            {"RTEXT", WC_STATIC, SS_RIGHT | WS_GROUP, true},
            {"PUSHBUTTON", WC_BUTTON, BS_PUSHBUTTON | WS_TABSTOP, true},
            {"DEFPUSHBUTTON", WC_BUTTON, BS_DEFPUSHBUTTON | WS_TABSTOP, true},
            {"CHECKBOX", WC_BUTTON, BS_CHECKBOX | WS_TABSTOP, true},
            {"AUTOCHECKBOX", WC_BUTTON, BS_AUTOCHECKBOX | WS_TABSTOP, true},
            {"STATE3", WC_BUTTON, BS_3STATE | WS_TABSTOP, true},
            {"AUTO3STATE", WC_BUTTON, BS_AUTO3STATE | WS_TABSTOP, true},
            {"RADIOBUTTON", WC_BUTTON, BS_RADIOBUTTON, true},
            {"AUTORADIOBUTTON", WC_BUTTON, BS_AUTORADIOBUTTON, true},
            {"GROUPBOX", WC_BUTTON, BS_GROUPBOX, true},
            {"ICON", WC_STATIC, SS_ICON, true},
            {"EDITTEXT", WC_EDIT, ES_LEFT | WS_BORDER | WS_TABSTOP, false},
            {"LISTBOX", WC_LISTBOX, LBS_NOTIFY | WS_BORDER, false},
            {"COMBOBOX", WC_COMBOBOX, 0, false},
            {"SCROLLBAR", WC_SCROLLBAR, 0, false},
        };
        for (const ControlStatement& st : statements)
            if (k == st.keyword)
                return &st;
        return nullptr;
    }

    DialogItemTemplate control()
    {
        DialogItemTemplate it;
        Token kind = next();
        const std::string& k = kind.text;
        // Controls are visible unless the script says NOT WS_VISIBLE.
        it.style = WS_VISIBLE;
        if (const ControlStatement* st = controlStatement(k)) {
            it.className = st->cls;
            it.style |= st->style;
            // LTEXT and its like are written as text, id, position, while EDITTEXT, LISTBOX,
            // COMBOBOX and SCROLLBAR start with the id. A wrong labelled flag in the table would
            // shift the fields that follow.
            if (st->labelled) {
                it.text = label();
                comma();
            }
            it.id = static_cast<int>(value());
            comma();
            geometry(it, true);
        } else if (k == "CONTROL") {
            it.text = label();
            comma();
            it.id = static_cast<int>(value());
            comma();
            it.className = text();
            comma();
            // CONTROL has no keyword defaults beyond WS_VISIBLE; the remaining style bits, such as
            // a tab stop, must be written out.
            it.style = style(WS_VISIBLE);
            comma();
            geometry(it, false);
            if (accept(","))
                it.exStyle = static_cast<DWORD>(value());
        } else {
            fail("unknown control " + k);
        }
        return it;
    }

    // WIDTH, HEIGHT [, HOTX, HOTY] BEGIN "rows" ... END, with optional COLOR c, 0xRRGGBB lines first.
    Picture picture(bool cursor)
    {
        Picture p;
        pictureSize(p);
        if (accept(",")) {
            p.hotspot.x = static_cast<LONG>(value());
            comma();
            p.hotspot.y = static_cast<LONG>(value());
        }
        // Checked before the rows are read, so the row loop and the pixel vector are bounded by
        // 256 by 256.
        if (p.width <= 0 || p.height <= 0 || p.width > 256 || p.height > 256)
            fail("a picture is 1 to 256 pixels wide and high");
        pictureRows(p);
        (void)cursor;
        return p;
    }

    // BITMAP WIDTH, HEIGHT [, BITS] and rows as for a picture: also a packed-DIB record of that depth
    // (1, 4 or 8 bits with a colour table of the colours in the order the rows use them; 24 or 32).
    void bitmap(const std::string& k)
    {
        Picture p;
        pictureSize(p);
        // Without a depth the record is made at 24 bits, which needs no colour table and so has no
        // limit on colours.
        int bits = accept(",") ? static_cast<int>(value()) : 24;
        if (p.width <= 0 || p.height <= 0 || p.width > 4096 || p.height > 1024)
            fail("a bitmap is 1 to 4096 pixels wide and 1 to 1024 high");
        if (bits != 1 && bits != 4 && bits != 8 && bits != 24 && bits != 32)
            fail("a bitmap has 1, 4, 8, 24 or 32 bits per pixel");
        pictureRows(p);
        // Packing comes before either map is touched, and before p is moved away. Too many colours
        // thus leave both maps unchanged, and on success the picture and its record are stored
        // together.
        std::vector<BYTE> dib = packedDib(p, bits);
        if (dib.empty())
            fail("a bitmap of " + std::to_string(bits) + " bits has at most " + std::to_string(1 << bits) + " colours");
        store().bitmaps[k] = std::move(p);
        store().records[{kBitmapType, k}] = std::move(dib);
    }

    void pictureSize(Picture& p)
    {
        p.width = static_cast<int>(value());
        comma();
        p.height = static_cast<int>(value());
    }

    void pictureRows(Picture& p)
    {
        // The keys known without a COLOR line. Only '.' is transparent; its alpha byte is 0.
        std::map<char, uint32_t> colours = {{'.', 0x00000000u}, {'#', 0xFF000000u}, {'o', 0xFFFFFFFFu}, {'+', 0xFF808080u},
                                            {'-', 0xFFC0C0C0u}, {'r', 0xFFFF0000u}, {'g', 0xFF008000u}, {'b', 0xFF0000FFu},
                                            {'y', 0xFFFFFF00u}, {'c', 0xFF00FFFFu}, {'m', 0xFFFF00FFu}, {'n', 0xFF000080u}};
        expect("BEGIN");
        while (accept("COLOR")) {
            std::string c = text();
            if (c.size() != 1)
                fail("a colour key is one character");
            comma();
            // The alpha byte is forced to FF, so a declared colour is opaque. Declaring a key that
            // already exists, even '.', replaces its colour for this picture only.
            colours[c[0]] = 0xFF000000u | (static_cast<uint32_t>(value()) & 0xFFFFFFu);
        }
        // Exactly height rows of width bytes are required. A missing row fails in text(), a
        // surplus one at the check for END, so argb ends up with width * height pixels. Width is
        // counted in bytes, so colour keys must be single-byte characters.
        for (int y = 0; y < p.height; ++y) {
            std::string row = text();
            if (static_cast<int>(row.size()) != p.width)
                fail("row " + std::to_string(y + 1) + " is not " + std::to_string(p.width) + " characters wide");
            for (char ch : row) {
                auto it = colours.find(ch);
                if (it == colours.end())
                    fail(std::string("unknown colour key ") + ch);
                p.argb.push_back(it->second);
            }
        }
        expect("END");
    }
};

std::string lookupKey(LPCSTR name)
{
    // An integer resource id becomes "#n". A null name counts as the integer 0 and gives "#0", so
    // the lines below do not see it.
    if (IS_INTRESOURCE(name))
        return "#" + std::to_string(reinterpret_cast<ULONG_PTR>(name) & 0xFFFF);
    std::string s = name ? name : "";
    if (!s.empty() && s[0] == '#')
        return s;
    for (auto& c : s)
        c = static_cast<char>(toupper(static_cast<unsigned char>(c)));
    // The defines are searched with the caller's spelling, not the upper-cased one. If IDR_MAIN is
    // defined as 128, the string "IDR_MAIN", the string "#128" and the integer 128 all lead to
    // "#128". A name that is not defined falls back to its upper-cased form.
    if (auto it = store().symbols.find(name); it != store().symbols.end())
        return "#" + std::to_string(it->second);
    return s;
}

// Builds a fresh menu from the stored tree on each call. The top level becomes a menu bar if asked
// for; the levels below are pop-up menus, built first so that their handle can be passed in the
// place of the id.
HMENU buildMenu(const MenuNode& node, bool bar)
{
    HMENU m = bar ? CreateMenu() : CreatePopupMenu();
    for (const MenuNode& it : node.items) {
        if (it.popup)
            AppendMenu(m, MF_POPUP | it.flags, reinterpret_cast<UINT_PTR>(buildMenu(it, false)), it.text.c_str());
        else if (it.flags & MF_SEPARATOR)
            AppendMenu(m, MF_SEPARATOR, 0, nullptr);
        else
            AppendMenu(m, MF_STRING | it.flags, it.id, it.text.c_str());
    }
    return m;
}

HBITMAP bitmapFrom(const Picture& p)
{
    BITMAPINFO bmi{};
    // The negative height asks for a top-down image and 32-bit rows need no padding, so the pixels
    // can be copied in the order the picture holds them.
    bmi.bmiHeader = {sizeof(BITMAPINFOHEADER), p.width, -p.height, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
    void* bits = nullptr;
    HBITMAP bm = CreateDIBSection(nullptr, &bmi, DIB_RGB_COLORS, &bits, nullptr, 0);
    if (!bm || !bits)
        return bm;
    auto* out = static_cast<uint32_t*>(bits);
    // Transparent pixels take the button face colour as it is now; the bitmap does not follow a
    // later change of the system colours. The packed record uses fixed light grey instead.
    COLORREF face = GetSysColor(COLOR_BTNFACE);
    // A COLORREF has red in its lowest byte and the DIB pixel has blue there, so the channels are
    // put together anew. Red 0x12, green 0x34 and blue 0x56 give 0x123456.
    uint32_t faceRgb = (static_cast<uint32_t>(GetRValue(face)) << 16) | (static_cast<uint32_t>(GetGValue(face)) << 8) | GetBValue(face);
    for (size_t i = 0; i < p.argb.size(); ++i)
        out[i] = (p.argb[i] >> 24) ? (p.argb[i] & 0xFFFFFFu) : faceRgb;
    return bm;
}

// Handed to the GDI layer by setBitmapLoader so that it can fetch a script bitmap by number. It
// finds bitmaps filed under "#n" and returns null for the rest.
HBITMAP resourceBitmap(UINT id, BOOL)
{
    auto it = store().bitmaps.find("#" + std::to_string(id));
    return it == store().bitmaps.end() ? nullptr : bitmapFrom(it->second);
}

}  // namespace

namespace {

void setBitmapLoader()
{
    // Registers the loader once, however many scripts or bitmaps are added. Both functions that
    // can store a bitmap call this first.
    static bool loaderSet = false;
    if (!loaderSet) {
        loaderSet = true;
        GdiSetBitmapLoader(resourceBitmap);
    }
}

} // namespace

bool LoadResourceScript(const std::string& text, std::string* error)
{
    setBitmapLoader();
    Parser p(text);
    return p.Run(error);
}

bool AddBitmapResource(UINT id, int width, int height, const std::vector<uint32_t>& argb)
{
    // The pixel count must match the size exactly, because the packing below indexes by width and
    // height. Nothing is stored when the check fails.
    if (width <= 0 || height <= 0 || width > 16384 || height > 1024 ||
        argb.size() != static_cast<size_t>(width) * static_cast<size_t>(height))
        return false;
    setBitmapLoader();
    Picture p;
    p.width = width;
    p.height = height;
    p.argb = argb;
    // Marks the pixels opaque whatever alpha the caller passed. Without it a pixel such as
    // 0x00FF0000 would count as transparent and turn grey.
    for (uint32_t& pixel : p.argb)
        pixel |= 0xFF000000u;
    // Only the low 16 bits are used, as in lookupKey, so the bitmap can be found through an
    // integer resource name.
    const std::string key = "#" + std::to_string(id & 0xFFFF);
    // The record must be made before the next line moves the picture away.
    store().records[{kBitmapType, key}] = packedDib(p, 24);
    store().bitmaps[key] = std::move(p);
    return true;
}

namespace {

// Writes the low byte first, whatever the byte order of the machine.
void putWord(std::vector<unsigned char>& out, unsigned value)
{
    out.push_back(static_cast<unsigned char>(value & 0xFF));
    out.push_back(static_cast<unsigned char>((value >> 8) & 0xFF));
}

// UTF-8 text as UTF-16 words and a terminating zero; bytes that are not UTF-8 stand for themselves.
void putText(std::vector<unsigned char>& out, const std::string& text)
{
    for (size_t i = 0; i < text.size();) {
        const auto c = static_cast<unsigned char>(text[i]);
        // The lead byte gives the length of the sequence, and a byte that cannot lead one counts
        // as length 1. The mask then keeps its payload bits: C3 A9 has length 2, C3 & 1F = 3, and
        // (3 << 6) | 29 gives E9.
        size_t length = (c & 0xE0) == 0xC0 ? 2 : (c & 0xF0) == 0xE0 ? 3 : (c & 0xF8) == 0xF0 ? 4 : 1;
        unsigned code = length == 1 ? c : c & (0x7F >> length);
        bool valid = i + length <= text.size();
        for (size_t k = 1; valid && k < length; ++k) {
            const auto next = static_cast<unsigned char>(text[i + k]);
            valid = (next & 0xC0) == 0x80;
            code = (code << 6) | (next & 0x3F);
        }
        // The smallest code that needs each length, indexed by length. Longer spellings of a small
        // code, surrogate codes and values above 10FFFF are refused.
        static const unsigned kSmallest[] = {0, 0, 0x80, 0x800, 0x10000};
        if (length > 1 && (!valid || code < kSmallest[length] || code > 0x10FFFF || (code >= 0xD800 && code < 0xE000))) {
            // Falls back to the lead byte alone and moves on by one, so the bytes after it are
            // decoded afresh. A lone E9 becomes the word 00E9.
            length = 1;
            code = c;
        }
        if (code >= 0x10000) {
            // Codes above FFFF take two words. For 1F600 the remainder is F600, its upper ten bits
            // 3D and its lower ten 200, which gives D83D DE00.
            code -= 0x10000;
            putWord(out, 0xD800 + (code >> 10));
            putWord(out, 0xDC00 + (code & 0x3FF));
        } else {
            putWord(out, code);
        }
        i += length;
    }
    putWord(out, 0);
}

// Writes the items of one level in order, with the items of a pop-up directly after its text. The
// nesting is carried by that order and by the end flag on the last item of a level.
void putItems(std::vector<unsigned char>& out, const MenuNode& node)
{
    for (size_t i = 0; i < node.items.size(); ++i) {
        const MenuNode& item = node.items[i];
        const UINT end = i + 1 == node.items.size() ? MF_END_FLAG : 0;
        if (item.popup) {
            // A pop-up entry has flags and text but no id word, whereas a command has an id
            // between the two.
            putWord(out, (item.flags | MF_POPUP | end) & 0xFFFF);
            putText(out, item.text);
            putItems(out, item);
        } else if (item.flags & MF_SEPARATOR) {
            // A separator goes out as a plain item with id 0 and empty text; the last zero word is
            // the terminator of that text. The end flag still matters when it closes a level.
            putWord(out, end);
            putWord(out, 0);
            putWord(out, 0);
        } else {
            putWord(out, (item.flags | end) & 0xFFFF);
            putWord(out, item.id & 0xFFFF);
            putText(out, item.text);
        }
    }
}

}  // namespace

bool MenuTemplateOf(LPCSTR name, std::vector<unsigned char>& out)
{
    auto& menus = store().menus;
    auto it = menus.find(lookupKey(name));
    if (it == menus.end())
        return false;
    // Cleared only once the menu has been found, so out keeps its contents when the function
    // returns false.
    out.clear();
    putWord(out, 0);  // version
    putWord(out, 0);  // offset to the items
    putItems(out, it->second);
    return true;
}

bool RecordOf(LPCSTR name, LPCSTR type, std::vector<unsigned char>& out)
{
    // Records are filed by numeric type only, so a type given as a string cannot match.
    if (!IS_INTRESOURCE(type))
        return false;
    auto& records = store().records;
    auto it = records.find({static_cast<WORD>(reinterpret_cast<ULONG_PTR>(type)), lookupKey(name)});
    if (it == records.end())
        return false;
    out.assign(it->second.begin(), it->second.end());
    return true;
}

HCURSOR LoadImageResource(LPCSTR name, bool cursor)
{
    std::string k = lookupKey(name);
    // The first request for a key creates the handle, and later requests get the same one back.
    std::string cacheKey = (cursor ? "c" : "i") + k;
    auto& s = store();
    if (auto it = s.loaded.find(cacheKey); it != s.loaded.end())
        return it->second;
    auto& table = cursor ? s.cursors : s.icons;
    auto it = table.find(k);
    if (it == table.end())
        return nullptr;
    HCURSOR h = CreateCursorFromPixels(it->second.width, it->second.height, it->second.hotspot, it->second.argb);
    // The handle stays in the cache and goes out to each caller asking for this key, so its shape
    // is marked as shared.
    if (auto* shape = const_cast<CursorShape*>(GetCursorShape(h)))
        shape->shared = true;
    s.loaded[cacheKey] = h;
    return h;
}

}  // namespace user

HMENU LoadMenu(HINSTANCE, LPCSTR name)
{
    // Each call builds a new menu, so changes made to one do not reach the stored tree or another
    // loaded copy.
    auto& menus = user::store().menus;
    auto it = menus.find(user::lookupKey(name));
    return it == menus.end() ? nullptr : user::buildMenu(it->second, true);
}

HACCEL LoadAccelerators(HINSTANCE, LPCSTR name)
{
    auto& accels = user::store().accels;
    auto it = accels.find(user::lookupKey(name));
    // A table without entries gives null, the same result as a name that is not found.
    if (it == accels.end() || it->second.empty())
        return nullptr;
    return CreateAcceleratorTable(it->second.data(), static_cast<int>(it->second.size()));
}

HBITMAP LoadBitmap(HINSTANCE, LPCSTR name)
{
    auto& bitmaps = user::store().bitmaps;
    auto it = bitmaps.find(user::lookupKey(name));
    // Makes a new bitmap on each call, unlike LoadImageResource, which caches its handles.
    return it == bitmaps.end() ? nullptr : user::bitmapFrom(it->second);
}

