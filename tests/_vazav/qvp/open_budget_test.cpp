// Documents that ask for far more memory than they hold are refused with an error, and
// documents within their budget open; both measured in a child process, whose address
// space is limited where the build allows it, so that a reader that allocates without
// asking shows as a child that died.
#include "qvp_test_util.h"

#include "_vazav/qvp/qvo_open_budget.h"
#include "tests/zelk/core/quiet_fork.h"
#include "zelk/core/image.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <string>

namespace zelk::test {
namespace {

#if defined(__SANITIZE_ADDRESS__)
// The address sanitizer reserves terabytes of address space up front.
constexpr bool kAddressLimitWorks = false;
#else
constexpr bool kAddressLimitWorks = true;
#endif

Bytes Deflated(const Bytes& raw)
{
    uLongf size = compressBound(uLong(raw.size()));
    Bytes out(size);
    compress2(out.data(), &size, raw.data(), uLong(raw.size()), 9);
    out.resize(size);
    return out;
}

struct NChunk {
    std::string name;
    Bytes raw;
    bool zlib = false;
};

// Header, XML and the chunks, zlib records where asked.
Bytes Package(const std::string& xml, const std::vector<NChunk>& chunks)
{
    std::vector<std::pair<std::string, Bytes>> stored;
    Bytes out = PackageBytes(xml, {});
    for (const NChunk& c : chunks) {
        const Bytes data = c.zlib ? Deflated(c.raw) : c.raw;
        Bytes h(kPackerHeaderSize, 0);
        std::memcpy(h.data(), "PAC ", 4);
        PutLE32(h, 4, uint32_t(data.size() + kPackerHeaderSize));
        PutLE32(h, 8, c.zlib ? 1 : 0);
        PutLE32(h, 12, uint32_t(data.size()));
        PutLE32(h, 16, uint32_t(c.raw.size()));
        std::memcpy(h.data() + 68, c.name.data(), c.name.size());
        out.insert(out.end(), h.begin(), h.end());
        out.insert(out.end(), data.begin(), data.end());
    }
    PutLE32(out, 16, uint32_t(out.size() - 20 - xml.size()));
    return out;
}

// A tile pack of count records, each the same zlib stream of a tile that is not flat
// (or of one colour).
Bytes RepeatedTiles(int cols, int count, bool flat = false)
{
    Bytes tile(128 * 128 * 4, 0xEE);
    for (size_t i = 0; i < tile.size() && !flat; ++i) tile[i] = uint8_t(i * 7 % 251);
    const Bytes data = Deflated(tile);
    Bytes pack(8, 0);
    PutLE32(pack, 0, uint32_t(count));
    PutLE32(pack, 4, 128);
    for (int i = 0; i < count; ++i) {
        Bytes head(16, 0);
        PutLE32(head, 0, uint32_t(i % cols));
        PutLE32(head, 4, uint32_t(i / cols));
        PutLE32(head, 12, uint32_t(data.size()));
        pack.insert(pack.end(), head.begin(), head.end());
        pack.insert(pack.end(), data.begin(), data.end());
        while (pack.size() % 4) pack.push_back(0);
    }
    return pack;
}

std::string Root(int side) { return "width=\"" + std::to_string(side) + "\" height=\"" + std::to_string(side) + "\""; }

std::string RasterLayers(int count, int side, const char* bin)
{
    std::string out;
    for (int i = 0; i < count; ++i)
        out += "<Layer type=\"32bpp\" name=\"L" + std::to_string(i) + "\" width=\"" + std::to_string(side) +
               "\" height=\"" + std::to_string(side) + "\" binType=\"2\" bin=\"" + bin + "\"/>";
    return out;
}

struct NOutcome {
    bool died = true;
    bool opened = false;
    int errorCode = -1;
    int layers = 0;
    size_t missing = 0;
    // Peak resident memory the open added, in MiB.
    int64_t peakMiB = 0;
    double seconds = 0;
};

int64_t StatusKiB(const char* field)
{
    FILE* f = std::fopen("/proc/self/status", "r");
    if (!f) return 0;
    char line[256];
    long long v = 0;
    const size_t n = std::strlen(field);
    while (std::fgets(line, sizeof line, f))
        if (std::strncmp(line, field, n) == 0) std::sscanf(line + n, ": %lld", &v);
    std::fclose(f);
    return v;
}

// Opens path in a child whose address space may grow by at most room bytes beyond
// what it maps at the fork (where the build allows such a limit).
NOutcome OpenInChild(const std::wstring& path, uint64_t room)
{
    int fds[2];
    NOutcome out;
    if (::pipe(fds) != 0) return out;
    const pid_t pid = zelk::test::QuietFork();
    if (pid == 0) {
        ::close(fds[0]);
        if (kAddressLimitWorks) {
            rlimit limit{};
            limit.rlim_cur = limit.rlim_max = rlim_t(StatusKiB("VmSize") * 1024 + int64_t(room));
            setrlimit(RLIMIT_AS, &limit);
        }
        NOutcome r;
        const int64_t before = StatusKiB("VmRSS");
        const auto start = std::chrono::steady_clock::now();
        NEngine e;
        CQVOOpenInfo info;
        r.opened = OpenPackage(*e, path, &info);
        r.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        r.died = false;
        r.errorCode = info.errorCode;
        r.layers = e->LayerNum();
        r.missing = info.missingLayers.size();
        r.peakMiB = (StatusKiB("VmHWM") - before) / 1024;
        const bool sent = ::write(fds[1], &r, sizeof r) == ssize_t(sizeof r);
        _exit(sent ? 0 : 3);
    }
    ::close(fds[1]);
    NOutcome r;
    const bool got = pid > 0 && ::read(fds[0], &r, sizeof r) == ssize_t(sizeof r);
    ::close(fds[0]);
    int status = 0;
    if (pid > 0) waitpid(pid, &status, 0);
    if (got && WIFEXITED(status) && WEXITSTATUS(status) == 0) out = r;
    return out;
}

constexpr uint64_t kGiB = uint64_t(1) << 30;

struct NHostile {
    const char* name;
    Bytes (*make)();
    // 0: opens; else the error it is refused with.
    int error;
    // Most the open may add to the peak resident memory.
    int64_t peakMiB;
};

Bytes EmptyHugeLayers()
{
    return Package(DocXml(RasterLayers(1000, 32760, "none"), Root(32760)), {});
}

// 65536 records of one small stream, the whole pack a zlib record of a few hundred
// kilobytes: a full 32760 x 32760 layer of tiles that are not flat.
Bytes FullLayerFromRepeatedTiles()
{
    return Package(DocXml(RasterLayers(1, 32760, "img"), Root(32760)),
                   {{"img", RepeatedTiles(256, 256 * 256), true}});
}

// One record of 6000 tiles (375 MiB of pixels) fits; four layers reading it do not.
Bytes OneRecordForFourLayers()
{
    return Package(DocXml(RasterLayers(4, 16384, "img"), Root(16384)), {{"img", RepeatedTiles(128, 6000), true}});
}

Bytes OneRecordForOneLayer()
{
    return Package(DocXml(RasterLayers(1, 16384, "img"), Root(16384)), {{"img", RepeatedTiles(128, 6000), true}});
}

// A paper-white layer: every tile stored, every tile flat once read, so that it takes
// next to nothing however many records name it.
Bytes FullLayerOfOneColour()
{
    return Package(DocXml(RasterLayers(1, 16384, "img"), Root(16384)), {{"img", RepeatedTiles(128, 128 * 128, true), true}});
}

Bytes ManyPenObjects()
{
    std::string objs;
    for (int i = 0; i < 65536; ++i) objs += "<Obj/>";
    return Package(DocXml("<Layer type=\"pen\" name=\"pen\" width=\"64\" height=\"48\"><Pen>" + objs + "</Pen></Layer>"),
                   {});
}

// Each scene's picture alone takes a quarter of the base allowance.
Bytes ManyLargeScenes()
{
    std::string scenes;
    for (int i = 0; i < 8; ++i) scenes += "<S type=\"3d\" x=\"0\" y=\"0\" w=\"8192\" h=\"8192\"/>";
    return Package(DocXml("<Layer type=\"vector\" name=\"v\" width=\"64\" height=\"48\">" + scenes + "</Layer>"), {});
}

// A standalone-sized vector layer of 1024 strokes of 4000 points, well within its
// budget.
Bytes ManyStrokes()
{
    std::string points;
    for (int i = 0; i < 4000; ++i) points += "1,2,3,";
    std::string strokes;
    for (int i = 0; i < 1024; ++i) strokes += "<S p=\"" + points + "\"/>";
    return Package(DocXml("<Layer type=\"vector\" name=\"v\" width=\"64\" height=\"48\">" + strokes + "</Layer>"), {});
}

Bytes ManyEmptyElements()
{
    std::string xml = DocXml("");
    std::string filler;
    filler.reserve(size_t(64) << 20);
    while (filler.size() < (size_t(64) << 20)) filler += "<a/>";
    xml.insert(xml.find("<Layers"), filler);
    return Package(xml, {});
}

Bytes ManyAttributes()
{
    std::string attrs;
    for (int i = 0; i < 40000; ++i) attrs += " a" + std::to_string(i) + "=\"\"";
    return Package(DocXml("<Layer type=\"folder\" name=\"f\" width=\"64\" height=\"48\"" + attrs + "/>"), {});
}

// A 1 GiB profile of zeros is a zlib record of one megabyte.
Bytes HugeProfile()
{
    std::string xml = DocXml(RasterLayers(1, 64, "none"));
    xml.insert(xml.find("<Layers"),
               "<ICCProfiles enabled=\"true\"><ICCProfile type=\"rgb\" bin=\"icc_rgb\"/></ICCProfiles>");
    return Package(xml, {{"icc_rgb", Bytes(size_t(kGiB) - 1, 0), true}});
}

TEST(QvpOpenBudget, HostileDocumentsAreRefusedOrOpenWithinTheirBudget)
{
    const NHostile cases[] = {
        {"1000 empty layers of the largest canvas", EmptyHugeLayers, kQvoErrorMemory, 1600},
        {"a full layer of repeated tiles", FullLayerFromRepeatedTiles, kQvoErrorMemory, 1600},
        {"four layers of one record", OneRecordForFourLayers, kQvoErrorMemory, 1600},
        // The address sanitizer keeps freed blocks a while: room for its quarantine.
        {"one layer of that record", OneRecordForOneLayer, 0, 1400},
        {"a full layer of one colour", FullLayerOfOneColour, 0, 400},
        {"65536 pen objects", ManyPenObjects, kQvoErrorMemory, 1600},
        {"eight scene pictures of the largest size", ManyLargeScenes, kQvoErrorMemory, 1600},
        {"1024 strokes of 4000 points", ManyStrokes, 0, 1000},
        {"64 MiB of empty elements", ManyEmptyElements, kQvoErrorXml, 300},
        {"40000 attributes on one element", ManyAttributes, kQvoErrorXml, 100},
        {"a profile of 1 GiB", HugeProfile, 0, 200},
    };
    for (const NHostile& c : cases) {
        SCOPED_TRACE(c.name);
        NTempFolder tmp;
        const std::wstring path = tmp.Path(L"hostile.qvp");
        ASSERT_TRUE(WriteBytes(path, c.make()));
        const NOutcome r = OpenInChild(path, 2 * kGiB);
        ASSERT_FALSE(r.died);
        EXPECT_EQ(r.opened, c.error == 0);
        EXPECT_EQ(r.errorCode, c.error);
        EXPECT_LE(r.peakMiB, c.peakMiB);
        EXPECT_LT(r.seconds, 60.0);
    }
}

// A tile whose zlib stream is damaged leaves its cell as it was, and the report of
// missing layers names the layer so that the user learns of it.
TEST(QvpOpenBudget, DamagedTileNamesItsLayer)
{
    Bytes pack = RepeatedTiles(1, 2);
    const Bytes whole = pack;
    pack[8 + 16 + 40] ^= 0x5A;
    uint32_t intact = 0;
    for (const auto& [bytes, damaged] : {std::pair{whole, false}, std::pair{pack, true}}) {
        NTempFolder tmp;
        const std::wstring path = tmp.Path(L"tile.qvp");
        ASSERT_TRUE(WriteBytes(path, Package(DocXml(RasterLayers(1, 200, "img") +
                                                    "<Layer type=\"32bpp\" name=\"other\" width=\"200\" height=\"200\"/>",
                                                    Root(200)),
                                             {{"img", bytes, false}})));
        NEngine e;
        CQVOOpenInfo info;
        ASSERT_TRUE(OpenPackage(*e, path, &info));
        ASSERT_EQ(e->LayerNum(), 2);
        // The second layer names no chunk at all.
        ASSERT_GE(info.missingLayers.size(), size_t(1));
        EXPECT_EQ(info.missingLayers.front() == L"L0", damaged);
        EXPECT_EQ(info.missingLayers.size(), damaged ? size_t(2) : size_t(1));
        // The undamaged tile below it decoded alike.
        const uint32_t below = e->LayerAt(0)->Img32().PixelGetAverage(5, 130, 0).argb;
        EXPECT_NE(below, 0u);
        if (!damaged) intact = below;
        EXPECT_EQ(below, intact);
    }
}

// The writer never stores a thumbnail above 256 x 256; a reader takes none larger.
TEST(QvpOpenBudget, ThumbnailsAboveTheWritersSizeAreRefused)
{
    struct NCase {
        int w, h;
        bool ok;
    };
    for (const NCase& c : {NCase{256, 256, true}, NCase{256, 1, true}, NCase{257, 4, false}, NCase{4, 257, false},
                           NCase{32760, 1, false}}) {
        SCOPED_TRACE(std::to_string(c.w) + " x " + std::to_string(c.h));
        std::string xml = DocXml("", Root(300));
        xml.insert(xml.find("<Layers"), "<Thumb width=\"" + std::to_string(c.w) + "\" height=\"" +
                                            std::to_string(c.h) + "\" bin=\"thumb\"/>");
        NTempFolder tmp;
        const std::wstring path = tmp.Path(L"thumb.qvp");
        ASSERT_TRUE(WriteBytes(path, Package(xml, {{"thumb", Bytes(size_t(c.w) * size_t(c.h) * 4, 0x7F), true}})));
        CImage32 thumb;
        int w = 0, h = 0;
        EXPECT_EQ(CVazavFileQVP::OpenThumb(&thumb, path, &w, &h), c.ok);
        EXPECT_EQ(w, 300);
        if (c.ok) {
            EXPECT_EQ(thumb.Width(), c.w);
            EXPECT_EQ(thumb.PixelAddress(c.w - 1, c.h - 1)->argb, 0x7F7F7F7Fu);
        }
    }
}

} // namespace
} // namespace zelk::test
