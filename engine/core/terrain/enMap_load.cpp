// Reading the terrain stream of a map file. Every count and size is checked
// against its limit and every read against the end of the stream.

#include <cstring>
#include <memory>

#include "Shared/Elements/QVAssert.h"
#include "Shared/Host/HostPicture.h"
#include "engine/core/framework/enEngine.h"
#include "engine/core/terrain/enGroundPicture.h"
#include "engine/core/terrain/enMap.h"
#include "engine/core/terrain/enMapPatch.h"
#include "engine/core/resources/enResourceManager.h"
#include "engine/core/texture/enTexture.h"
#include "engine/core/framework/enTimer.h"
#include "include/XByteReader.h"
#include "include/XSmartLog.h"
#include "include/stream.h"

namespace Windows {

namespace {

// Kinds the map textures are made as. The land's grain pictures and the
// detail texture keep their alpha: the forest floor's share and grain.
const EN_TEXTURE_TYPE PATCH_TEXTURE = (EN_TEXTURE_TYPE)1;
const EN_TEXTURE_TYPE WATER_TEXTURE = (EN_TEXTURE_TYPE)1;

// Assertion lines of the map's blocks, as the log has always named them.
const unsigned LINE_VB = 224, LINE_IB = 232, LINE_PATCH_TEXTURE = 249, LINE_HMAP = 280;
const unsigned LINE_MAP_TEXTURE[4] = {290, 300, 310, 320};

// The order of the reads is the order in the stream.
void ReadColour(XByteReader& in, D3DCOLORVALUE& c)
{
    in.Float(c.r);
    in.Float(c.g);
    in.Float(c.b);
    in.Float(c.a);
}

void ReadMaterial(XByteReader& in, D3DMATERIAL8& m)
{
    // Four colours of four floats and the power make 17 floats, taken in the order D3DMATERIAL8
    // declares them.
    for (D3DCOLORVALUE* c : {&m.Diffuse, &m.Ambient, &m.Specular, &m.Emissive})
        ReadColour(in, *c);
    in.Float(m.Power);
}

// Whether the picture decodes with every alpha at 255; false for a kind of
// picture the host does not decode.
bool PictureOpaque(const std::vector<unsigned char>& bytes)
{
    using Quorvel::Host::HostPicture;
    HostPicture picture;
    if (!HostPicture::isPng(bytes.data(), bytes.size()) && !HostPicture::isJpeg(bytes.data(), bytes.size()))
        return false;
    if (!picture.decode(bytes.data(), bytes.size()) || picture.pixels().empty())
        return false;
    const std::vector<uint8_t>& p = picture.pixels();
    // Alpha is the fourth byte of each pixel, so bytes 3, 7, 11 and so on are tested.
    for (size_t i = 3; i < p.size(); i += 4)
        if (p[i] != 255)
            return false;
    return true;
}

// A texture made from picture bytes: through the resource cache when the
// engine has one, else on its own. One reference for the caller; none when
// the picture cannot be decoded.
enTexture* MakeTexture(std::vector<unsigned char>& bytes, EN_TEXTURE_TYPE kind)
{
    enEngine* engine = enEngine::theEngine;
    if (engine && engine->pResourceManager) {
        enTexture* texture = nullptr;
        void* cursor = bytes.data();
        if (engine->pResourceManager->CreateResourceTextureFromMemory(&texture, kind, &cursor,
                                                                      bytes.size(), false) < 0)
            return nullptr;
        return texture;
    }
    enTexture* texture = new enTexture();
    if (texture->CreateFromMemory(bytes.data(), (unsigned long)bytes.size(), kind) != enTexture::EN_OK) {
        // The texture is reference counted, so it is let go through its count and not deleted.
        intrusive_ptr_release(texture);
        return nullptr;
    }
    return texture;
}

// A texture made from texels already decoded, as MakeTexture makes one
// from picture bytes.
enTexture* MakeTexture(const Quorvel::DecodedPicture& picture, EN_TEXTURE_TYPE kind)
{
    enEngine* engine = enEngine::theEngine;
    if (engine && engine->pResourceManager) {
        enTexture* texture = nullptr;
        if (engine->pResourceManager->CreateResourceTextureFromPicture(&texture, kind, picture) < 0)
            return nullptr;
        return texture;
    }
    enTexture* texture = new enTexture();
    if (texture->CreateFromPicture(picture, kind) != enTexture::EN_OK) {
        intrusive_ptr_release(texture);
        return nullptr;
    }
    return texture;
}

} // namespace

// Reads fields and blocks; the first fault is kept and every later read fails.
class enMap::Reader {
public:
    explicit Reader(XStream* s) : stream(s) {}

    bool Bytes(void* out, int n, const char* what)
    {
        if (!ok)
            return false;
        // A length of 0 succeeds without touching the stream, so empty blocks are allowed at this
        // level.
        if (n > 0 && !stream->Read(out, n))
            return Fault(std::string("the stream ends inside ") + what);
        return true;
    }
    // On failure v keeps the value it had, which is why callers give their variables a starting
    // value.
    bool U32(uint32_t& v, const char* what)
    {
        unsigned char b[4];
        if (!Bytes(b, 4, what))
            return false;
        XByteReader(b, sizeof b).U32(v);
        return true;
    }
    bool Int(int& v, const char* what)
    {
        uint32_t u = 0;
        if (!U32(u, what))
            return false;
        // Values above 0x7fffffff turn negative here, and Count then refuses them.
        v = (int)u;
        return true;
    }
    bool Float(float& v, const char* what)
    {
        unsigned char b[4];
        if (!Bytes(b, 4, what))
            return false;
        XByteReader(b, sizeof b).Float(v);
        return true;
    }
    // A count in 0..max.
    bool Count(int& v, int max, const char* what)
    {
        if (!Int(v, what))
            return false;
        if (v < 0 || v > max)
            return Fault(std::string("the count of ") + what + " (" + std::to_string(v) +
                         ") is out of range");
        return true;
    }
    // A length no larger than the work buffer.
    bool BlockSize(uint32_t& n, unsigned line, const char* what)
    {
        if (!U32(n, what))
            return false;
        // Tested before anything is allocated or skipped, so a damaged length cannot ask for more
        // than the work buffer's limit.
        if (n > WORK_BUFFER_BYTES) {
            QV_assert_failed("item_size <= buf.size()", "enMap", line);
            return Fault(std::string("the block of ") + what + " (" + std::to_string(n) +
                         " bytes) is larger than the " + std::to_string(WORK_BUFFER_BYTES) +
                         "-byte buffer");
        }
        return true;
    }
    // A sized block into the buffer.
    bool Block(unsigned line, const char* what)
    {
        uint32_t n = 0;
        if (!BlockSize(n, line, what))
            return false;
        // Each block replaces the one before, so a caller that needs the bytes later must copy
        // them before reading the next block.
        buffer.resize(n);
        return Bytes(buffer.data(), (int)n, what);
    }
    bool SkipBlock(unsigned line, const char* what)
    {
        uint32_t n = 0;
        if (!BlockSize(n, line, what))
            return false;
        // Skipped bytes still have to be passed over exactly, or the next field would be read from
        // the middle of this block.
        if (n > 0 && stream->Seek((long)n, SM_CURRENT) != 0)
            return Fault(std::string("the stream ends inside ") + what);
        return true;
    }
    // Returns false so that a caller can report and leave in one statement. The first text is
    // kept, because later failures are just consequences of it.
    bool Fault(const std::string& text)
    {
        if (ok)
            error = text;
        ok = false;
        return false;
    }

    XStream* stream;
    std::vector<unsigned char> buffer;
    std::string error;
    bool ok = true;
};

namespace {

// Held apart from the map, so that reLoad can take the values over at its very end.
struct Head {
    uint32_t width = 0, height = 0;
    float w = 0, h = 0, water = 0;
    int across = 0, down = 0;
};

bool ReadHead(enMap::Reader& in, Head& head)
{
    // The results are not tested one by one: after a fault the remaining reads do nothing, and the
    // single test of ok below catches it.
    in.U32(head.width, "the terrain width");
    in.U32(head.height, "the terrain height");
    in.Float(head.w, "the column step");
    in.Float(head.h, "the half-row step");
    in.Float(head.water, "the water level");
    in.Count(head.across, enMap::MAX_PATCHES_A_SIDE, "patches across");
    in.Count(head.down, enMap::MAX_PATCHES_A_SIDE, "patches down");
    if (!in.ok)
        return false;
    if (head.width == 0 || head.height == 0 || head.width > enMap::MAX_HEXES_A_SIDE ||
        head.height > enMap::MAX_HEXES_A_SIDE)
        return in.Fault("the terrain size is out of range");
    // Written as the negation of a range test, so a step that is not a number is refused as well;
    // the plain comparisons would let it through.
    if (!(head.w > 0.0f && head.w < 1e4f && head.h > 0.0f && head.h < 1e4f))
        return in.Fault("the hex steps are out of range");
    // NaN is the one value that differs from itself.
    if (head.water != head.water)
        return in.Fault("the water level is no number");
    // Count accepts 0, so an empty grid has to be refused separately.
    if (head.across < 1 || head.down < 1)
        return in.Fault("the terrain has no patches");
    return true;
}

// One patch block: its geometry and its texture list (the first two
// entries made, the land's picture and the shares of its grains; the
// others left empty and skipped).
enMapPatch* ReadPatch(enMap::Reader& in, enMap* map, int x, int y, enMap::GroundSources& sources)
{
    enMapPatchGeometry geometry;
    std::string fault;
    if (!in.Block(LINE_VB, "patch vertices"))
        return nullptr;
    // The chain follows the stream order. Vertices must be parsed before the index block is read,
    // because both pass through the same buffer, and Check needs both parts.
    if (!geometry.ReadVertexChunk(in.buffer.data(), (unsigned long)in.buffer.size(), fault) ||
        !in.Block(LINE_IB, "patch indices") ||
        !geometry.ReadIndexChunk(in.buffer.data(), (unsigned long)in.buffer.size(), fault) ||
        !geometry.Check(fault)) {
        // When it was the index block itself that could not be read, fault is still empty and the
        // reader already holds the text.
        in.Fault(fault.empty() ? in.error : fault);
        return nullptr;
    }
    int count = 0;
    if (!in.Count(count, enMap::MAX_PATCH_TEXTURES, "patch textures"))
        return nullptr;
    if (count < 1) {
        in.Fault("a patch has no texture");
        return nullptr;
    }
    myVector<enTexture*> textures(count);
    if (!in.Block(LINE_PATCH_TEXTURE, "a patch texture"))
        return nullptr;
    // Copied now because the next block overwrites the buffer; MakeGroundPictures decodes these
    // bytes again after the whole map has been read.
    sources.colour = in.buffer;
    textures[0] = MakeTexture(in.buffer, PATCH_TEXTURE);
    if (!textures[0]) {
        in.Fault("a patch texture is no picture");
        return nullptr;
    }
    // Needed on the failure paths after the first texture was made. On success the references go
    // along with the vector to the new patch and are not released here.
    auto drop = [&textures] {
        for (int i = 0; i < textures.size(); ++i)
            if (textures[i])
                intrusive_ptr_release(textures[i]);
    };
    if (count > 1) {
        if (!in.Block(LINE_PATCH_TEXTURE, "a patch texture")) {
            drop();
            return nullptr;
        }
        sources.shares = in.buffer;
        textures[1] = MakeTexture(in.buffer, PATCH_TEXTURE);
        if (!textures[1]) {
            drop();
            in.Fault("a patch's grain texture is no picture");
            return nullptr;
        }
    }
    // The remaining entries stay null in the vector, but their bytes must be consumed so that the
    // next patch starts at the right place.
    for (int i = 2; i < count; ++i) {
        if (!in.SkipBlock(LINE_PATCH_TEXTURE, "a patch texture")) {
            drop();
            return nullptr;
        }
    }
    return new enMapPatch(std::move(geometry), textures, (unsigned long)x, (unsigned long)y, map);
}

} // namespace

int enMap::Fail(const std::string& error)
{
    szError = error;
    XSmartLog::WriteError("Terrain refused: %s", error.c_str());
    // Load can fail at any depth, so the map is cleared instead of keeping the patches and
    // textures read so far. The failure code is returned for the caller to pass on.
    Clear();
    return EN_E_FAIL;
}

// Reads the stream in its fixed order: header, patches, height map, map textures, parameters,
// forest, sea coast. The ground pictures and patch settings follow, since they combine parts from
// several of these blocks.
int enMap::Load(XStream* stream)
{
    Clear();
    szError.clear();
    if (!stream)
        return Fail("no terrain stream");
    Reader in(stream);
    Head head;
    if (!ReadHead(in, head))
        return Fail(in.error);
    // Set before the blocks are read, because the height map's spacing and the coast's points are
    // computed from these sizes.
    nWidth = head.width;
    nHeight = head.height;
    fHexWidth = head.w;
    fHexHeight = head.h;
    fWaterLevel = head.water;
    tblPatches.resize(head.across, head.down);
    const float started = enTimer::TimerCommand(TIMER_GETAPPTIME);
    groundSources.assign(size_t(head.across) * size_t(head.down), GroundSources{});
    // Patches are stored column by column, and groundSources uses the same order: with 4 patches
    // down, patch (2, 1) has its pictures at 2 * 4 + 1 = 9. MakeGroundPictures relies on this
    // index.
    for (int x = 0; x < head.across; ++x) {
        for (int y = 0; y < head.down; ++y) {
            enMapPatch* patch = ReadPatch(in, this, x, y, groundSources[size_t(x * head.down + y)]);
            if (!patch)
                return Fail(in.error);
            // Entered at once, so that a fault in a later patch finds this one in the table when
            // the map is cleared.
            tblPatches(x, y) = patch;
        }
    }
    XSmartLog::WriteDebug("Loading Map : %d",
                          (int)((enTimer::TimerCommand(TIMER_GETAPPTIME) - started) * 1000.0f));
    // This is the order in the stream. The coast also needs the height map, since its points are
    // set on the land.
    if (!ReadHeightMap(in) || !ReadMapTextures(in) || !LoadParams(in) || !LoadForest(in) ||
        !LoadSeaCoast(in))
        return Fail(in.error);
    // Has to wait until here: the detail picture that grains the ground arrives with the map
    // textures, after the patches.
    if (!MakeGroundPictures())
        return Fail("a patch's ground picture cannot be made");
    ApplyParamsToPatches();
    // The stored border offsets belong to places on the previous map and would bend the new map's
    // borders.
    lstOffsets.clear();
    return EN_S_OK;
}

bool enMap::ReadHeightMap(Reader& in)
{
    if (!in.Block(LINE_HMAP, "the height map"))
        return false;
    pHMap = new enHMap();
    if (pHMap->CreateFromMemory(in.buffer.data(), (unsigned long)in.buffer.size()) != EN_S_OK)
        return in.Fault("the height map does not match its size");
    // The map is 2 * nWidth * fHexWidth wide, spread over the samples: 100 columns with a step of
    // 3 and 300 samples give a spacing of 2.
    pHMap->fSpacingX = 2.0f * (float)nWidth * fHexWidth / (float)pHMap->GetWidth();
    pHMap->fSpacingZ = 2.0f * (float)nHeight * fHexHeight / (float)pHMap->GetHeight();
    // Called after both spacings are set.
    pHMap->modifyGeometry();
    return true;
}

bool enMap::ReadMapTextures(Reader& in)
{
    // The slots stand in stream order, and the same index picks the assertion line and the texture
    // kind.
    enTexture** slots[4] = {&pWaterTexture, &pOuterWaterTexture, &pSkyTexture, &pDetailTexture};
    for (int i = 0; i < 4; ++i) {
        if (!in.Block(LINE_MAP_TEXTURE[i], "a map texture"))
            return false;
        *slots[i] = MakeTexture(in.buffer, i < 3 ? WATER_TEXTURE : PATCH_TEXTURE);
        if (!*slots[i])
            return in.Fault("a map texture is no picture");
        // The opaque flags are needed for the two water pictures alone; a picture the host does
        // not decode counts as not opaque.
        if (i < 2)
            (i == 0 ? bWaterOpaque : bOuterWaterOpaque) = PictureOpaque(in.buffer);
        // The file bytes are kept next to the texture, because MakeGroundPictures decodes them
        // itself and also makes them part of its cache key.
        if (i == 3)
            detailPicture = in.buffer;
    }
    return true;
}

bool enMap::LoadParams(Reader& in)
{
    // The block has a fixed size and no length in front, so it is read whole and then taken apart.
    // The fields have to be read in exactly this order, as nothing in the bytes marks them.
    unsigned char b[enMapParams::BYTES];
    if (!in.Bytes(b, sizeof b, "the parameter block"))
        return false;
    XByteReader fields(b, sizeof b);
    for (float& f : Params.Colour)
        fields.Float(f);
    fields.Float(Params.SunDirection.x);
    fields.Float(Params.SunDirection.y);
    fields.Float(Params.SunDirection.z);
    ReadMaterial(fields, Params.SunMaterial);
    ReadMaterial(fields, Params.LandMaterial);
    ReadMaterial(fields, Params.WaterMaterial);
    for (float& f : Params.ClearColour)
        fields.Float(f);
    return true;
}

bool enMap::LoadForest(Reader& in)
{
    int count = 0;
    if (!in.Count(count, MAX_FOREST, "forest placements"))
        return false;
    // Cleared after the count has been accepted, so a bad count leaves the list alone.
    Forest.clear();
    for (int i = 0; i < count; ++i) {
        // Each placement takes WORDS fields of four bytes: the type, three floats of position and
        // the remaining words, which are carried over as they are.
        unsigned char b[4 * enEffectPersistentInstance::WORDS];
        if (!in.Bytes(b, sizeof b, "the forest block"))
            return false;
        enEffectPersistentInstance record;
        XByteReader fields(b, sizeof b);
        fields.I32(record.EffectType);
        fields.Float(record.Position.x);
        fields.Float(record.Position.y);
        fields.Float(record.Position.z);
        for (uint32_t& w : record.Rest)
            fields.U32(w);
        Forest.push_back(record);
    }
    return true;
}

// Appends to out and does not clear it. The map's size and height map must already be loaded,
// since they place each point.
bool enMap::ReadPolylines(Reader& in, std::list<enPolyline>& out, bool reversed)
{
    int lines = 0;
    if (!in.Count(lines, MAX_POLYLINES, "polylines"))
        return false;
    for (int l = 0; l < lines; ++l) {
        int points = 0;
        if (!in.Count(points, MAX_POLYLINE_POINTS, "polyline points"))
            return false;
        enPolyline line;
        for (int p = 0; p < points; ++p) {
            float u = 0, y = 0, v = 0;
            // The stored height is read to keep the stream in step, but the point takes its height
            // from the land level.
            if (!in.Float(u, "a polyline") || !in.Float(y, "a polyline") || !in.Float(v, "a polyline"))
                return false;
            // The stored values are relative to the map: u = 0.5 with 100 columns and a step of 3
            // gives x = 150.
            const float x = u * (float)nWidth * fHexWidth;
            const float z = v * (float)nHeight * fHexHeight;
            const D3DXVECTOR3 point(x, getLandLevel(x, z), z);
            // Reversed lines get their points in the opposite order, so a, b, c becomes c, b, a.
            // The order of the lines themselves does not change.
            if (reversed)
                line.push_front(point);
            else
                line.push_back(point);
        }
        out.push_back(std::move(line));
    }
    return true;
}

bool enMap::LoadSeaCoast(Reader& in)
{
    return ReadPolylines(in, lstSeaCoast, false);
}

int enMap::LoadRivers(XStream& stream)
{
    // Rivers come from a stream of their own, so a refusal here is logged and leaves the loaded
    // terrain in place.
    Reader in(&stream);
    if (!ReadPolylines(in, lstRivers, true)) {
        XSmartLog::WriteError("Rivers refused: %s", in.error.c_str());
        return EN_E_FAIL;
    }
    return EN_S_OK;
}

// Must run after the map textures and parameters are read, and expects a patch in every cell of
// the table.
void enMap::ApplyParamsToPatches()
{
    for (int x = 0; x < tblPatches.width(); ++x) {
        for (int y = 0; y < tblPatches.height(); ++y) {
            enMapPatch* patch = tblPatches(x, y);
            patch->Material = Params.LandMaterial;
            patch->setDetailTexture(pDetailTexture);
        }
    }
}

} // namespace Windows

namespace Windows {

namespace {

// Decodes the buffer into an existing texture; a picture that does not
// decode leaves the texture as it was.
bool Refill(enMap::Reader& in, enTexture* texture, EN_TEXTURE_TYPE kind)
{
    // Nothing to fill is not an error: the caller has already consumed the block, so the stream
    // stays in step.
    if (!texture)
        return true;
    // The bytes are first decoded into a temporary texture; the live one is touched when that
    // trial has succeeded.
    enTexture fresh;
    if (fresh.CreateFromMemory(in.buffer.data(), (unsigned long)in.buffer.size(), kind) != enTexture::EN_OK)
        return in.Fault("a texture is no picture");
    return texture->CreateFromMemory(in.buffer.data(), (unsigned long)in.buffer.size(), kind) ==
           enTexture::EN_OK;
}

} // namespace

// Replaces the pictures of a loaded map and keeps its geometry and height map, whose blocks are
// skipped. The texture objects are refilled in place, so pointers to them remain valid.
int enMap::reLoad(XStream* stream)
{
    szError.clear();
    if (!stream || !pHMap) {
        szError = "no terrain to reload";
        return EN_E_FAIL;
    }
    Reader in(stream);
    Head head;
    ReadHead(in, head);
    // Collected apart from groundSources and moved over after the whole stream has been read, so a
    // stream that breaks off leaves the old pictures' bytes in use.
    std::vector<GroundSources> sources(size_t(tblPatches.width()) * size_t(tblPatches.height()));
    for (int x = 0; in.ok && x < tblPatches.width(); ++x) {
        for (int y = 0; in.ok && y < tblPatches.height(); ++y) {
            int count = 0;
            if (!in.SkipBlock(LINE_VB, "patch vertices") || !in.SkipBlock(LINE_IB, "patch indices") ||
                !in.Count(count, MAX_PATCH_TEXTURES, "patch textures"))
                break;
            GroundSources& kept = sources[size_t(x * tblPatches.height() + y)];
            for (int i = 0; i < count && in.ok; ++i) {
                // The block is read before i is tested, so entries past the second are consumed as
                // well, though nothing is kept of them.
                if (in.Block(LINE_PATCH_TEXTURE, "a patch texture") && i < 2) {
                    Refill(in, tblPatches(x, y)->GetTextures()[i], PATCH_TEXTURE);
                    (i == 0 ? kept.colour : kept.shares) = in.buffer;
                }
            }
        }
    }
    in.SkipBlock(LINE_HMAP, "the height map");
    // The detail texture is the fourth in the stream and is not read here; the ground is grained
    // again with the detail bytes kept from Load.
    enTexture* waters[3] = {pWaterTexture, pOuterWaterTexture, pSkyTexture};
    for (int i = 0; i < 3 && in.ok; ++i) {
        // The flag follows the picture, so it changes when the refill has succeeded; the sky, at
        // index 2, has none.
        if (in.Block(LINE_MAP_TEXTURE[i], "a map texture") && Refill(in, waters[i], WATER_TEXTURE) && i < 2)
            (i == 0 ? bWaterOpaque : bOuterWaterOpaque) = PictureOpaque(in.buffer);
    }
    if (in.ok) {
        // The new sources must be in place first, since MakeGroundPictures reads them from the
        // member.
        groundSources = std::move(sources);
        if (!MakeGroundPictures())
            in.Fault("a patch's ground picture cannot be made");
    }
    if (!in.ok) {
        szError = in.error;
        XSmartLog::WriteError("Terrain reload refused: %s", in.error.c_str());
        return EN_E_FAIL;
    }
    // The header's values reach the map after every step that can fail.
    nWidth = head.width;
    nHeight = head.height;
    fHexWidth = head.w;
    fHexHeight = head.h;
    fWaterLevel = head.water;
    return EN_S_OK;
}

} // namespace Windows

namespace Windows {

namespace {

bool Decode(const std::vector<unsigned char>& bytes, Quorvel::DecodedPicture& out)
{
    std::string error;
    // No bytes count as undecodable, which is how a map without a detail picture ends up
    // ungrained. The reader's error text is dropped, because callers need just the yes or no.
    return !bytes.empty() && Quorvel::PictureReaders::read(bytes.data(), bytes.size(), out, error);
}

// A patch's ground picture: kept from an earlier load of the same
// pictures, else made (grained with the detail when there is one).
std::shared_ptr<const Quorvel::DecodedPicture> GroundPicture(const enGroundPictureCache::Sources& sources,
                                                             const Quorvel::DecodedPicture* detail)
{
    // The key holds the source bytes, the place and the size, so a hit can be used without
    // decoding anything.
    if (std::shared_ptr<const Quorvel::DecodedPicture> found = enGroundPictureCache::Find(sources))
        return found;
    Quorvel::DecodedPicture colour, shares, ground;
    if (!Decode(sources.colour, colour))
        return nullptr;
    // Shares have a use only together with a detail picture. If they cannot be decoded the ground
    // is still made without them, whereas a missing colour picture fails the patch.
    const bool hasShares = detail && Decode(sources.shares, shares);
    if (!enGroundPicture::Make(colour, hasShares ? &shares : nullptr, detail, sources.place, sources.width,
                               sources.height, ground))
        return nullptr;
    return enGroundPictureCache::Keep(sources, std::move(ground));
}

// False, the textures made so far let go.
bool ReleaseAll(std::vector<enTexture*>& made)
{
    for (enTexture* t : made)
        if (t)
            intrusive_ptr_release(t);
    made.clear();
    return false;
}

} // namespace

// Makes one picture per patch, either as separate textures or placed side by side in one atlas.
// Textures are handed to the patches after all of them exist, so on failure the patches keep the
// ones they had.
bool enMap::MakeGroundPictures(const std::vector<unsigned char>* detailFile, bool oneTexture)
{
    const int across = tblPatches.width(), down = tblPatches.height();
    const std::vector<GroundSources>& sources = groundSources;
    // There must be exactly one set of sources per patch, or the index below would pick the wrong
    // pictures.
    if (across <= 0 || down <= 0 || sources.size() != size_t(across) * size_t(down))
        return false;
    // Without a detail texture the ground keeps its colour ungrained.
    const std::vector<unsigned char>& detailBytes = detailFile ? *detailFile : detailPicture;
    Quorvel::DecodedPicture detail;
    const std::vector<unsigned char> none;
    const bool grained = Decode(detailBytes, detail);
    const float k = enGroundPicture::DETAIL_PER_UNIT;
    const float sizeX = GetWorldWidth() / float(across), sizeZ = GetWorldDepth() / float(down);
    const int w = enGroundPicture::WIDTH, h = enGroundPicture::HEIGHT;
    Quorvel::DecodedPicture atlas;
    // When no atlas size can be had for this grid, the work goes on with separate textures.
    oneTexture = oneTexture && enGroundPicture::AtlasSize(across, down, &atlas.width, &atlas.height);
    if (oneTexture)
        atlas.texels.assign(size_t(atlas.width) * size_t(atlas.height), 0);
    std::vector<enTexture*> made;
    for (int x = 0; x < across; ++x) {
        for (int y = 0; y < down; ++y) {
            const GroundSources& source = sources[size_t(x * down + y)];
            // An ungrained picture does not depend on shares or detail, so both are left out of
            // its key. The place is in detail coordinates and runs on across patches: with a patch
            // size of 50 and k = 0.1, patch 1 covers 5 to 10 and patch 2 starts at 10, so the
            // grain meets at the seam.
            const enGroundPictureCache::Sources key{
                source.colour, grained ? source.shares : none, grained ? detailBytes : none,
                enGroundPlace{float(x) * sizeX * k, float(y) * sizeZ * k, sizeX * k, sizeZ * k}, w, h};
            const std::shared_ptr<const Quorvel::DecodedPicture> ground = GroundPicture(key, grained ? &detail : nullptr);
            if (!ground)
                return ReleaseAll(made);
            if (oneTexture) {
                // Patch (2, 1) lands at 2 * w, h in the atlas.
                enGroundPicture::Place(*ground, x * w, y * h, atlas);
                continue;
            }
            made.push_back(MakeTexture(*ground, PATCH_TEXTURE));
            if (!made.back())
                return ReleaseAll(made);
        }
    }
    if (oneTexture) {
        // Has to follow the last Place, as it works on the filled area of across * w by down * h
        // texels.
        enGroundPicture::Extend(across * w, down * h, atlas);
        // Every entry holds the same pointer, but MakeTexture gave a single reference. The loop
        // below adds one for each further entry: a grid of 4 by 3 has 12 entries, so 11 are added
        // to match the 12 releases at the end.
        made.assign(size_t(across) * size_t(down), MakeTexture(atlas, PATCH_TEXTURE));
        if (!made.front())
            return false;
        for (size_t i = 1; i < made.size(); ++i)
            intrusive_ptr_add_ref(made[i]);
    }
    // The part of the atlas that the patches fill: 4 patches of 256 texels in a width of 2048 give
    // 0.5. Zero stands for separate textures.
    fGroundShare[0] = oneTexture ? float(across * w) / float(atlas.width) : 0.0f;
    fGroundShare[1] = oneTexture ? float(down * h) / float(atlas.height) : 0.0f;
    for (int x = 0; x < across; ++x)
        for (int y = 0; y < down; ++y) {
            enTexture* texture = made[size_t(x * down + y)];
            tblPatches(x, y)->setGroundTexture(texture);
            // Gives up this function's own reference once the patch has been handed the texture.
            intrusive_ptr_release(texture);
        }
    return true;
}

} // namespace Windows
