// The drawing-data store of an external tool of the Jw_cad host: the records the host hands over
// in its exchange file, the drawing's settings, the working attributes, and the command lines
// written back. One TJGdata carries one run: the reader fills it, the writer empties it into a
// command file. No operation throws; bad input is corrected or dropped where it is met.
#pragma once

#include "util/LineBuffer.h"
#include "util/SharedText.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace k802 {

// Attribute block, the first field (att) of every entity record.
struct TJwwEntAttr {
    int IPNo = 0; // indicated point tied to the entity (the "hhp" read before it), 0 for none
    int LGrp = 0; // layer group 0..15
    int Lay = 0;  // layer 0..15
    int Col = 0;  // colour code: line colour, point colour (points, markers) or text colour
    int Ltp = 0;  // line-type code
    int Wid = 0;  // line width 0..30000
    int Attr = 0; // bits: 1 z1, 2 z2, 4 z3, 8 z4, 16 z5
};

struct TJwwEntLine {
    TJwwEntAttr att;
    int CrvNo = 0; // curve ("pl" .. "#") the line belongs to, 0 for a free line
    double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
};

struct TJwwEntCircle {
    TJwwEntAttr att;
    double cx = 0, cy = 0, cr = 0;
};

struct TJwwEntArc {
    TJwwEntAttr att;
    double cx = 0, cy = 0, cr = 0;
    double sa = 0, ea = 0; // start and end angle
    double he = 0;         // flatness
    double ka = 0;         // tilt angle
};

struct TJwwEntText {
    TJwwEntAttr att;               // att.Col is the text colour, taken from the text style
    int no = 0;                    // 0 ch, 1 cv, 2 cs, 3 cr, 4 co, 5 cp, 6 ct, 7 ck, 8 cz, 9 c2
    int cc = 0;                    // the "cc" setting in force, 0..8
    int cn = 0;                    // text style 0..10; 0 has sizes of its own, 1..10 index Mojisyu
    double mw = 0, mh = 0, md = 0; // character width, height, spacing
    double x1 = 0, y1 = 0;         // start point
    double x2 = 0, y2 = 0;         // direction vector
    TSharedText fo;                // font name, shared with the texts read under the same "cn$"
    std::u16string st;             // the text
};

struct TJwwEntPnt {
    TJwwEntAttr att; // att.Col is the point colour
    double px = 0, py = 0;
};

struct TJwwEntMark {
    TJwwEntAttr att; // att.Col is the point colour
    double px = 0, py = 0;
    double bai = 0; // size factor
    double ang = 0;
    int cod = 0; // marker code -7..11
};

struct TJwwEntDim {
    TJwwEntAttr att;
    TJwwEntLine lin; // the dimension line, CrvNo 0
    TJwwEntText txt; // the dimension text, no 2
};

struct TJwwEntBlk {
    TJwwEntAttr att;
    double px = 0, py = 0;
    std::u16string nam;
};

struct TJwwEntSld2 {
    TJwwEntAttr att;
    int Color = 0; // RGB value of the solid
    double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
};

struct TJwwEntSld3 {
    TJwwEntAttr att;
    int Color = 0;
    double x1 = 0, y1 = 0, x2 = 0, y2 = 0, x3 = 0, y3 = 0;
};

struct TJwwEntSld4 {
    TJwwEntAttr att;
    int Color = 0;
    double x1 = 0, y1 = 0, x2 = 0, y2 = 0, x3 = 0, y3 = 0, x4 = 0, y4 = 0;
};

struct TJwwEntSldC {
    TJwwEntAttr att;
    int Color = 0;
    double cx = 0, cy = 0, cr = 0;
    double he = 0, ka = 0, sa = 0, da = 0;
    int fl = 0; // the solid's code
};

struct TJwwEntSldD {
    TJwwEntAttr att;
    int Color = 0;
    double cx = 0, cy = 0, cr = 0;
    double he = 0, ka = 0, sa = 0, da = 0;
    double ri = 0; // inner radius
};

// One entry of the order list: element no of the array of kind yn.
struct TJwwEntNo {
    int yn = 0;
    int no = 0;
};

// One segment of the polyline buffer.
struct TJwwPLine {
    double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
};

struct TJwwIndPoint {
    bool flg = false; // the point was given
    double x = 0, y = 0;
    int sta = 0; // suffix of its "hp" record: 0 none, 1 "-", 2 "ln", 3 "ci", 4 "ch"
};

// One text style of Mojisyu.
struct TJwwMojisyu {
    double W = 0, H = 0, D = 0; // character width, height, spacing
    int C = 0;                  // colour code
};

constexpr int EntKindNone = 0;
constexpr int EntKindLine = 1;
constexpr int EntKindCircle = 2;
constexpr int EntKindArc = 3;
constexpr int EntKindText = 4;
constexpr int EntKindPoint = 5;
constexpr int EntKindMark = 6;
constexpr int EntKindDim = 7;
constexpr int EntKindBlock = 8;
constexpr int EntKindSolid2 = 9;
constexpr int EntKindSolid3 = 10;
constexpr int EntKindSolid4 = 11;
constexpr int EntKindSolidC = 12;
constexpr int EntKindSolidD = 13;
constexpr int EntKindSolidO = 14;
constexpr int EntKindSolidG = 15;

// The longest font name the reader takes. A font name is a face name of a few dozen characters,
// and every text after it holds a copy of it: a name of megabytes would cost as much again for
// every text. No host writes one, so a file that holds one is refused as unreadable (TempRead
// Failed) rather than read at that cost or read altered.
inline constexpr std::size_t kMaxFontName = 255;

// How the last OpenTempFile went, so that a run never answers a file it has not seen whole.
enum class TTempRead {
    None,    // no exchange file read yet
    Missing, // there was no file; the store holds nothing of it
    Whole,   // every line of the file was parsed
    Failed,  // the file exists but could not be read whole: no permission, an I/O error, or
             // memory (which also sets OutOfMemory); the store holds at most a part of it
};

// The length an array of n live elements has: arrays grow to n + 999 when n leaves remainder 1 on
// division by 1000, that is to the first multiple of 1000 not below n. The entity arrays, the
// order list and the command buffer all grow by this rule.
inline size_t BlockLength(size_t n) {
    return (n + 999) / 1000 * 1000;
}

// Makes an array long enough for a store of n elements, by the block rule; an array that
// something cut shorter than that (the conversion ends EntCirc and EntNo at their counts) is
// brought back to it too, so the new element always exists. Never shrinks. Spare elements are
// zero-filled. The vector's capacity grows geometrically underneath, so a block costs no copy of
// the whole array. Throws only std::bad_alloc, leaving the array as it was.
template <class T>
void GrowForCount(std::vector<T>& array, int n) {
    if (n <= 0) return;
    const size_t length = BlockLength(static_cast<size_t>(n));
    if (array.size() >= length) return;
    if (array.capacity() < length) array.reserve(std::max(length, array.capacity() * 2));
    array.resize(length);
}

class TTextFileWriter;

// The command file while it is written as the commands are made, between StreamTempFile and
// SaveTempFile. A copy of a store does not take it over: a file has one writer.
class TCommandStream {
public:
    TCommandStream();
    TCommandStream(const TCommandStream&) noexcept;            // an empty stream
    TCommandStream& operator=(const TCommandStream&) noexcept; // gives this one up
    ~TCommandStream();

    TTextFileWriter* Writer() const { return writer_.get(); }
    const std::u16string& FileName() const { return fileName_; }
    void Start(std::unique_ptr<TTextFileWriter> writer, std::u16string fileName);
    // Ends the stream; an uncommitted file is given up.
    void Close() noexcept;

private:
    std::unique_ptr<TTextFileWriter> writer_;
    std::u16string fileName_;
};

// How the reader and the writer share the work of a large file among threads: the calling thread
// and helpers started for the one call, which are joined before it returns. Smaller files are read
// and written by the calling thread alone, as starting threads would cost them more than it gives.
// The defaults suit the tool; a test sets tiny pieces to cut a small file at every place.
struct TWorkSharing {
    int threads = 0;                   // in all, the calling one included; 0: WorkThreads()
    std::size_t readFrom = 1u << 20;   // an exchange file of fewer bytes is read by one thread
    std::size_t readPiece = 32u << 10; // bytes of the exchange file per piece of work
    int writeFrom = 20000;             // a store of fewer order entries is written by one
    int writePiece = 4096;             // order entries per piece of work

    // The threads to share among: `threads`, or for 0 WorkThreads(), at most kMaxWorkThreads.
    int Threads() const;
};

namespace command {
struct TSentMemory; // the writer's copy of the working attributes it uses
}
struct TJGdataAccess; // the tests' window onto the private working attributes
template <class Unit>
class TTempParser; // the reader's record rules, which set the working attributes

// Every field has its default from DataInit, which the constructor runs, and nowhere else; RGB
// starts cleared and DataInit leaves it alone.
class TJGdata {
    friend struct TJGdataAccess;
    friend struct command::TSentMemory;
    template <class Unit>
    friend class TTempParser;

    // Working attributes: while the exchange file is read, the running attributes stamped into
    // each new entity (the flags mark a first occurrence); after S_Init, the writer's memory of
    // the last value sent (the flags force the next command).
    bool w_FlgLGrp, w_FlgLay, w_FlgCol, w_FlgLtp, w_FlgWid, w_FlgMjs, w_FlgMbs, w_FlgFont,
        w_FlgPCol, w_FlgSCol;
    int w_IPNo;
    int w_LGrp, w_Lay;
    int w_Col;
    int w_Ltp;
    int w_Wid;
    int w_Mjs;
    double w_MjsW, w_MjsH, w_MjsD;
    int w_MjsC;
    int w_Mbs;
    TSharedText w_Font; // shared with every text stamped with it, not copied into each
    int w_Attr;
    int w_CrvNo;
    bool w_CrvFl, w_DimFl;
    int w_PtCol;
    int w_SlCol;
    // The reader's place in the file: the number of the line being parsed, from 1, and of a
    // dimension line held for its "cs" text (0: none).
    int r_LineNo, r_HeldLine;

public:
    bool MojiCode;                       // the exchange file was UTF-8, so the command file is too
    double Jikukaku;                     // "hk"
    std::u16string ZumenFile;            // "file="
    std::array<double, 16> LGrpScale;    // "hs", by layer group
    double ZumenXsize, ZumenYsize;       // "hzs"
    std::array<TJwwMojisyu, 11> Mojisyu; // text styles 1..10 ("hcw", "hch", "hcd", "hcc")
    std::array<int, 356> RGB{};          // "hrgb"; DataInit leaves it alone
    bool Zusun;                          // "bz" was read
    double AreaX1, AreaY1, AreaX2, AreaY2; // "hn"
    int CurLGrp, CurLay; // the host's current settings: the first of each in the file
    int CurCol, CurLtp, CurWid;
    int CurMjs;
    double CurMjsW, CurMjsH, CurMjsD;
    int CurMjsC;
    std::u16string CurFont;
    std::vector<TJwwIndPoint> IPoints; // 100 entries, 1..99 from "hp"
    int IPointN;
    bool WidF;                            // an "lw" record was read: widths are written back
    std::vector<int> LGrpStat;            // 16, from "lg"
    std::vector<std::u16string> LGrpName; // 16, from "lgn"
    std::vector<int> LayStat;             // 256 at LGrp * 16 + Lay, from "ly"
    std::vector<std::u16string> LayName;  // 256, from "lyn"

    int EntN;
    std::vector<TJwwEntNo> EntNo; // every stored entity once, in storing order
    int EntLineN;
    std::vector<TJwwEntLine> EntLine;
    TJwwEntLine EntSunLine; // the line of a dimension, held from "msg" to its "cs"
    int EntCircN;
    std::vector<TJwwEntCircle> EntCirc;
    int EntArcN;
    std::vector<TJwwEntArc> EntArc;
    int EntTextN;
    std::vector<TJwwEntText> EntText;
    int EntPntN;
    std::vector<TJwwEntPnt> EntPnt;
    int EntMarkN;
    std::vector<TJwwEntMark> EntMark;
    int EntDimN;
    std::vector<TJwwEntDim> EntDim;
    int EntBlkN;
    std::vector<TJwwEntBlk> EntBlk;
    int EntSld2N;
    std::vector<TJwwEntSld2> EntSld2;
    int EntSld3N;
    std::vector<TJwwEntSld3> EntSld3;
    int EntSld4N;
    std::vector<TJwwEntSld4> EntSld4;
    int EntSldCN;
    std::vector<TJwwEntSldC> EntSldC;
    int EntSldEN;
    std::vector<TJwwEntSldC> EntSldE; // the "se" solids (kind 13)
    int EntSldON;
    std::vector<TJwwEntSldD> EntSldO;
    int EntSldGN;
    std::vector<TJwwEntSldD> EntSldG;

    int t_MemN;
    TLineBuffer t_Mem;       // command lines waiting for SaveTempFile
    TCommandStream t_Stream; // where the lines go instead, from StreamTempFile to SaveTempFile
    int t_StopN;             // how often StopJwwGaibu abandoned the lines gathered
    // Asked by the re-emission every hundred entries (S_EntAllp: once per curve block too): true
    // abandons the lines gathered, as StopJwwGaibu does. Empty, the re-emission runs to its end.
    // The tool gives it the Escape key's state; the store itself reads no keyboard.
    std::function<bool()> StopTest;
    int t_PLineN;
    std::vector<TJwwPLine> t_PLine; // polyline segments; length always t_PLineN

    int aCol, aSCol; // display colour of the colour last set by A_Col/A_Mjs/A_PCol, A_SCol

    // How OpenTempFile and S_EntAll share their work among threads; a setting of the caller's,
    // which DataInit leaves alone. The result is the same, byte for byte, however it is set.
    TWorkSharing Sharing;

    TTempRead TempRead; // how the last OpenTempFile went
    // The first line of the last OpenTempFile, counted from 1, that the reader could not take as
    // written, though it read it by its rules all the same: in a record drawn again, a number
    // that is not one in full (read as 0 or in part); a line that looks like an entity record or
    // a plain line but that no rule took whole; a dimension line its text never came for. 0
    // when there was none. Written back, such a line would be a guess.
    int TempGuessLine;
    // The first line of the last OpenTempFile, a UTF-8 file, that holds bytes that are not UTF-8
    // (read as U+FFFD); 0 when there was none.
    int TempNotUtf8Line;
    // Set whenever an operation had to leave something out because memory ran out: an entity not
    // stored, a command line not buffered, a line of the exchange file not parsed. Only DataInit
    // clears it. A store or command buffer marked so is incomplete, and SaveTempFile refuses to
    // write it: "hd" would delete objects that the file then does not draw again.
    bool OutOfMemory;
    // Set by a SaveTempFile that wrote nothing because a text holds a character the command
    // file's encoding cannot: the first such character (a code point), else 0. Written as
    // anything else, the text would come back altered.
    char32_t Unencodable = 0;

    // ---- store
    TJGdata();  // Create
    ~TJGdata(); // Destroy
    TJGdata(const TJGdata&) = default;
    TJGdata& operator=(const TJGdata&) = default;

    // Calls visit(kind, count, array) for each of the fifteen entity kinds in kind order, with the
    // count field and the array that hold that kind: visit(EntKindLine, EntLineN, EntLine) first,
    // visit(EntKindSolidG, EntSldGN, EntSldG) last. The one list of the kinds and their fields.
    template <class F>
    void ForEachKind(F&& visit) {
        VisitKinds(*this, visit);
    }
    template <class F>
    void ForEachKind(F&& visit) const {
        VisitKinds(*this, visit);
    }

    // Every field but RGB back to its default; may run at any time.
    void DataInit();
    // Releases the 23 dynamic arrays and sets their counts (and IPointN) to 0, so that no count
    // is left naming elements that are gone; every other field stays.
    void DataFree();
    // Appends the order entry (a_yn, a_no), growing the order list by the block rule; when
    // memory runs out the list stays as it was and OutOfMemory is set.
    void SetEntNo(int a_yn, int a_no);
    // Stamps the working attributes (w_IPNo, w_LGrp, w_Lay, w_Col, w_Ltp, w_Wid, w_Attr) into at.
    void SetEntAttr(TJwwEntAttr& at) const;
    static void CopyEntAttr(TJwwEntAttr& a1, const TJwwEntAttr& a2);

    // ---- codes
    int GetColorItems(int col) const; // colour list position -> colour code
    int GetLtypeItems(int ltp) const; // line-type list position -> line-type code
    static int GetColorDisp(int col); // colour code -> RGB value, 0 when unknown

    // ---- setters of the working attributes for the appenders
    void A_LGrp(int lgrp);
    void A_Lay(int lay);
    void A_Col(int col, int mode);
    void A_Ltp(int ltp, int mode);
    void A_Wid(int wid);
    void A_Mjs(int mjs, double mw, double mh, double md, int col, int mode);
    void A_Mbs(int mbs);
    void A_Font(const std::u16string& fnt);
    void A_PCol(int col, int mode);
    void A_SCol(int col);
    void A_SColRGB(int r, int g, int b);
    void A_Attr(int att);

    // ---- appenders: the plain form stamps the working attributes; the explicit form puts at on
    // the stored record instead. A degenerate entity is not stored and changes nothing.
    void A_Line(double ax1, double ay1, double ax2, double ay2);
    void A_Line(TJwwEntAttr at, double ax1, double ay1, double ax2, double ay2);
    void A_Ten(double ax, double ay);
    void A_Ten(TJwwEntAttr at, double ax, double ay);
    void A_Mark(double ax, double ay, double abai, double aang, int acod);
    void A_Mark(TJwwEntAttr at, double ax, double ay, double abai, double aang, int acod);
    void A_Circle(double ax, double ay, double ar);
    void A_Circle(TJwwEntAttr at, double ax, double ay, double ar);
    void A_Arc(double ax, double ay, double ar, double asa, double aea, double ah, double aka);
    void A_Arc(TJwwEntAttr at, double ax, double ay, double ar, double asa, double aea, double ah,
               double aka);
    void A_Text(int ano, double ax1, double ay1, double ax2, double ay2, const std::u16string& am);
    void A_Text(TJwwEntAttr at, int ano, double ax1, double ay1, double ax2, double ay2,
                const std::u16string& am);
    void A_Dim(double lx1, double ly1, double lx2, double ly2, double tx1, double ty1, double tx2,
               double ty2, const std::u16string& m);
    void A_Dim(TJwwEntAttr at, double lx1, double ly1, double lx2, double ly2, double tx1,
               double ty1, double tx2, double ty2, const std::u16string& m);
    void A_Solid2(double ax1, double ay1, double ax2, double ay2);
    void A_Solid2(TJwwEntAttr at, double ax1, double ay1, double ax2, double ay2);
    void A_Solid3(double ax1, double ay1, double ax2, double ay2, double ax3, double ay3);
    void A_Solid3(TJwwEntAttr at, double ax1, double ay1, double ax2, double ay2, double ax3,
                  double ay3);
    void A_Solid4(double ax1, double ay1, double ax2, double ay2, double ax3, double ay3,
                  double ax4, double ay4);
    void A_Solid4(TJwwEntAttr at, double ax1, double ay1, double ax2, double ay2, double ax3,
                  double ay3, double ax4, double ay4);
    void A_SolidC(double ax, double ay, double ar, double ah, double aka, double asa, double ada,
                  int acod);
    void A_SolidC(TJwwEntAttr at, double ax, double ay, double ar, double ah, double aka,
                  double asa, double ada, int acod);
    void A_SolidD(double ax, double ay, double ar, double ah, double aka, double asa, double ada,
                  int acod);
    void A_SolidD(TJwwEntAttr at, double ax, double ay, double ar, double ah, double aka,
                  double asa, double ada, int acod);
    void A_SolidO(double ax, double ay, double ar, double ah, double aka, double asa, double ada,
                  double ari);
    void A_SolidO(TJwwEntAttr at, double ax, double ay, double ar, double ah, double aka,
                  double asa, double ada, double ari);
    void A_SolidG(double ax, double ay, double ar, double ah, double aka, double asa, double ada,
                  double ari);
    void A_SolidG(TJwwEntAttr at, double ax, double ay, double ar, double ah, double aka,
                  double asa, double ada, double ari);

    // ---- reader
    // Loads the exchange file fn into the store (appending to what it holds). MojiCode becomes
    // true only for a file with the UTF-8 signature. True when the whole file was parsed; TempRead
    // tells a missing file from one that could not be read whole, whose lines parsed before the
    // failure stay in the store (a run must then not answer it).
    bool OpenTempFile(const std::u16string& fn);

    // ---- writer: command buffer and file
    void S_Init();
    void SendMem(const std::u16string& s);
    void S_Comment(const std::u16string& s);
    void StopJwwGaibu();
    // Writes the buffer ("hq" when empty), every line ended by CR LF, UTF-8 with signature when
    // MojiCode, else the ANSI code page. The file is replaced in one step once the new content is
    // complete and on the disk; true when it was. On any failure, and without writing at all when
    // OutOfMemory is set, the file is left exactly as it was.
    bool SaveTempFile(const std::u16string& fn);
    // The same file written as the commands are made, for a run too large to hold them: from here
    // on every command line goes straight to a new file beside fn, in the encoding MojiCode gives,
    // instead of into t_Mem (t_MemN still counts them; StopJwwGaibu starts the file afresh), and
    // SaveTempFile(fn) puts that file in place of fn, with "hq" for no line, by the same rules.
    // Until then fn is untouched; a stream that is never saved leaves it as it was. False when
    // the new file cannot be made; the lines then go into the buffer as before.
    bool StreamTempFile(const std::u16string& fn);

    // ---- writer: attribute commands (written only on a change or when forced)
    void S_LGrp(int lgrp);
    void S_Lay(int lay);
    void S_Col(int col, int mode);
    void S_Ltp(int ltp, int mode);
    void S_Wid(int wid);
    void S_Mjs(int mjs, double mw, double mh, double md, int col, int mode);
    void S_Mbs(int mbs);
    void S_Font(const std::u16string& fnt);
    void S_PCol(int col, int mode);
    void S_SCol(int col);
    void S_SColRGB(int r, int g, int b);
    void S_Attr(int att);
    void S_Attr(bool at1, bool at2, bool at3, bool at4, bool at5);
    void S_Attr(int at1, int at2, int at3, int at4, int at5);
    void S_Area();

    // ---- writer: entity commands (degenerate entities write nothing)
    void S_Line(double x1, double y1, double x2, double y2);
    void S_Ten(double x, double y);
    void S_Mark(double x, double y, double bai, double ang, int cod);
    void S_Circle(double x, double y, double r);
    void S_Arc(double x, double y, double r, double sa, double ea, double h, double ka);
    void S_Text(int no, double x1, double y1, double x2, double y2, const std::u16string& m);
    void S_Dim(double lx1, double ly1, double lx2, double ly2, double tx1, double ty1, double tx2,
               double ty2, const std::u16string& m);
    void S_Solid2(double x1, double y1, double x2, double y2);
    void S_Solid3(double x1, double y1, double x2, double y2, double x3, double y3);
    void S_Solid4(double x1, double y1, double x2, double y2, double x3, double y3, double x4,
                  double y4);
    void S_SolidC(double x, double y, double r, double h, double ka, double sa, double da, int cod);
    void S_SolidD(double x, double y, double r, double h, double ka, double sa, double da, int cod);
    void S_SolidO(double x, double y, double r, double h, double ka, double sa, double da,
                  double ri);
    void S_SolidG(double x, double y, double r, double h, double ka, double sa, double da,
                  double ri);
    void S_PLineStart();
    void S_PLineEnd();
    void S_PLineSet(double px1, double py1, double px2, double py2);
    void S_PLine();
    void S_PLineReset();

    // ---- writer: the whole store. a1..a7 override layer group, layer, colour, line type, width,
    // text colour and text code for every entity (-1, or for a1/a2 anything outside 0..15, keeps
    // the entity's own); a8 is the solid colour used with a3 = 10. StopTest may abandon the
    // buffer. S_EntAllp writes curve lines as polyline blocks after everything else.
    void S_EntAll(int a1, int a2, int a3, int a4, int a5, int a6, int a7, int a8);
    void S_EntAllp(int a1, int a2, int a3, int a4, int a5, int a6, int a7, int a8);

private:
    template <class Self, class F>
    static void VisitKinds(Self& g, F& visit) {
        visit(EntKindLine, g.EntLineN, g.EntLine);
        visit(EntKindCircle, g.EntCircN, g.EntCirc);
        visit(EntKindArc, g.EntArcN, g.EntArc);
        visit(EntKindText, g.EntTextN, g.EntText);
        visit(EntKindPoint, g.EntPntN, g.EntPnt);
        visit(EntKindMark, g.EntMarkN, g.EntMark);
        visit(EntKindDim, g.EntDimN, g.EntDim);
        visit(EntKindBlock, g.EntBlkN, g.EntBlk);
        visit(EntKindSolid2, g.EntSld2N, g.EntSld2);
        visit(EntKindSolid3, g.EntSld3N, g.EntSld3);
        visit(EntKindSolid4, g.EntSld4N, g.EntSld4);
        visit(EntKindSolidC, g.EntSldCN, g.EntSldC);
        visit(EntKindSolidD, g.EntSldEN, g.EntSldE);
        visit(EntKindSolidO, g.EntSldON, g.EntSldO);
        visit(EntKindSolidG, g.EntSldGN, g.EntSldG);
    }

    // The append protocol shared by the appenders and the reader: order entry (kind, count), the
    // count up by one, the array grown by the block rule, and the new element, cleared and stamped
    // by SetEntAttr, returned for the caller to fill. The array and the order list grow before
    // anything is counted, so when memory runs out the result is nullptr, OutOfMemory is set and
    // the store is otherwise as it was; an order entry never names an element that is not live.
    template <class T>
    T* AppendEnt(int kind, int& count, std::vector<T>& array);
    // The text style fields of a text or of a dimension's text: cc, cn, sizes and att.Col from
    // Mojisyu[w_Mjs] for styles 1..10, else from the free style (w_MjsW, w_MjsH, w_MjsD, w_MjsC).
    void SetTextStyle(TJwwEntText& t) const;
    // The attribute values the reader starts from and the writer compares against, with every
    // must-send flag set: shared by DataInit and S_Init.
    void ResetAttributeMemory();

    // One line of the exchange file through the reader's parser.
    void ParseTempLine(const std::u16string& line);
    // OpenTempFile for the bytes of an exchange file already in memory, handed to the file
    // reader's line splitter in blocks of the given size (0: in one), for the tests and the fuzz
    // targets. True when the whole text was parsed; TempRead and OutOfMemory as for a file.
    bool OpenTempText(std::string_view bytes, std::size_t block);
};

template <class T>
T* TJGdata::AppendEnt(int kind, int& count, std::vector<T>& array) {
    try {
        GrowForCount(array, count + 1);
        GrowForCount(EntNo, EntN + 1);
    } catch (...) {
        OutOfMemory = true;
        return nullptr;
    }
    SetEntNo(kind, count);
    T& rec = array[static_cast<size_t>(count)];
    ++count;
    rec = T{};
    SetEntAttr(rec.att);
    return &rec;
}

} // namespace k802
