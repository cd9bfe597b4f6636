// Links every library of the browser build's prefix and uses each once, for
// real: a window and renderer (SDL2 on WebGL), a PNG saved and loaded back
// (SDL2_image, libpng, zlib), text drawn with a font (SDL2_ttf, FreeType), a
// sound encoded as Ogg and decoded both through vorbisfile and SDL2_mixer, a
// WAV mixed, a zip written and read back (libzip), an SQLite database, XML
// (pugixml) and JSON (nlohmann-json), and C++ exceptions across them.
//
// Prints one "deps-check: NAME ok|FAILED ..." line per check and a closing
// "N passed, N failed" line; run.sh reads them from the browser's console.
// Single-threaded, like the page it stands in for.
#include <SDL.h>
#include <SDL_image.h>
#include <SDL_mixer.h>
#include <SDL_ttf.h>
#include <png.h>
#include <sqlite3.h>
#include <vorbis/vorbisenc.h>
#include <vorbis/vorbisfile.h>
#include <zip.h>
#include <zlib.h>

#include <nlohmann/json.hpp>
#include <pugixml.hpp>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

// check() raises one of these two for each check it finishes; main prints both and derives its
// exit status from failed.
int passed = 0;
int failed = 0;

// Runs one check; a check returns "" when it held, otherwise what went wrong.
// An exception escaping a check is a failure too, not an abort.
void check(const char* name, const std::function<std::string()>& body) {
    std::string fault;
    try {
        fault = body();
    } catch (const std::exception& e) {
        // The prefix keeps the fault non-empty even if what() is empty, so a throwing check cannot
        // be counted as passed.
        fault = std::string("exception: ") + e.what();
    }
    if (fault.empty()) {
        ++passed;
        std::printf("deps-check: %s ok\n", name);
    } else {
        ++failed;
        std::printf("deps-check: %s FAILED: %s\n", name, fault.c_str());
    }
}

// Call it straight after the SDL call that failed, because a later SDL call can replace the stored
// error text.
std::string sdlFault(const char* what) { return std::string(what) + ": " + SDL_GetError(); }

// Shared by the tone, both encoders and the mixer device, so sample counts and durations can be
// compared directly.
constexpr int kRate = 22050;

// A quarter second of a 440 Hz tone, mono 16-bit.
std::vector<int16_t> tone() {
    // Integer division gives 5512 samples, which is 0.24998 s, not exactly a quarter second;
    // checkSound's tolerance covers that.
    std::vector<int16_t> pcm(kRate / 4);
    for (size_t i = 0; i < pcm.size(); ++i) {
        // A peak of 8000 stays well inside the int16_t range. Sample 0 is 0 and sample 12, close
        // to the first crest, is 7982.
        pcm[i] = static_cast<int16_t>(8000.0 * std::sin(2.0 * M_PI * 440.0 * double(i) / kRate));
    }
    return pcm;
}

// The tone as an Ogg Vorbis file in memory.
std::vector<unsigned char> encodeOgg(const std::vector<int16_t>& pcm) {
    vorbis_info info;
    vorbis_info_init(&info);
    // One channel, variable bitrate at quality 0.4. The throw ends up in check(), which reports it
    // as a failed check.
    if (vorbis_encode_init_vbr(&info, 1, kRate, 0.4f) != 0) throw std::runtime_error("vorbis_encode_init_vbr");
    vorbis_comment comment;
    vorbis_comment_init(&comment);
    vorbis_dsp_state dsp;
    vorbis_analysis_init(&dsp, &info);
    vorbis_block block;
    vorbis_block_init(&dsp, &block);
    ogg_stream_state stream;
    // The 1 is the stream's serial number; with a single logical stream it has nothing to clash
    // with.
    ogg_stream_init(&stream, 1);

    std::vector<unsigned char> out;
    ogg_page page;
    // A page only points into memory the stream owns, so its header and body are copied out before
    // the next page is requested.
    auto append = [&] { out.insert(out.end(), page.header, page.header + page.header_len);
                        out.insert(out.end(), page.body, page.body + page.body_len); };
    ogg_packet header, commentPacket, codebooks;
    vorbis_analysis_headerout(&dsp, &comment, &header, &commentPacket, &codebooks);
    ogg_stream_packetin(&stream, &header);
    ogg_stream_packetin(&stream, &commentPacket);
    // Vorbis needs its three header packets first and in this order. The flush that follows closes
    // their last page early, so audio starts on a fresh page as the format demands.
    ogg_stream_packetin(&stream, &codebooks);
    while (ogg_stream_flush(&stream, &page) != 0) append();

    float** buffer = vorbis_analysis_buffer(&dsp, int(pcm.size()));
    // The encoder takes floats from -1 to 1, so the peak of 8000 becomes about 0.244.
    for (size_t i = 0; i < pcm.size(); ++i) buffer[0][i] = float(pcm[i]) / 32768.0f;
    vorbis_analysis_wrote(&dsp, int(pcm.size()));
    // A length of zero marks the end of the input. Without it the encoder would keep waiting for
    // more samples, and the last ones would never come out as packets.
    vorbis_analysis_wrote(&dsp, 0);
    ogg_packet packet;
    while (vorbis_analysis_blockout(&dsp, &block) == 1) {
        // The null packet sends the result through the bitrate manager, and the inner loop fetches
        // the finished packets from there.
        vorbis_analysis(&block, nullptr);
        vorbis_bitrate_addblock(&block);
        while (vorbis_bitrate_flushpacket(&dsp, &packet) != 0) {
            ogg_stream_packetin(&stream, &packet);
            while (ogg_stream_pageout(&stream, &page) != 0) append();
        }
    }
    while (ogg_stream_flush(&stream, &page) != 0) append();
    // Teardown runs against the order of setup; info goes last because the dsp state refers to it.
    ogg_stream_clear(&stream);
    vorbis_block_clear(&block);
    vorbis_dsp_clear(&dsp);
    vorbis_comment_clear(&comment);
    vorbis_info_clear(&info);
    return out;
}

// The source behind readMemory. It borrows the bytes, so the vector and the reader must both
// outlive the OggVorbis_File; `at` never passes the end of the vector.
struct MemoryReader {
    const std::vector<unsigned char>* bytes;
    size_t at = 0;
};

// Has the shape of fread, as ov_callbacks requires: it returns whole items read, and 0 tells
// vorbisfile that the data has ended.
size_t readMemory(void* dst, size_t size, size_t count, void* source) {
    auto* r = static_cast<MemoryReader*>(source);
    // Cuts the request to what is left: with 5000 bytes, `at` at 4096 and 8192 wanted, it copies
    // 904, and the next call copies 0.
    size_t n = std::min(size * count, r->bytes->size() - r->at);
    std::memcpy(dst, r->bytes->data() + r->at, n);
    r->at += n;
    return size ? n / size : 0;
}

// The tone as a RIFF WAV file in memory.
std::vector<unsigned char> encodeWav(const std::vector<int16_t>& pcm) {
    std::vector<unsigned char> out;
    // WAV numbers are little-endian, so the bytes are shifted out lowest first whatever the host's
    // order: 22050 (0x5622) becomes 22 56 00 00.
    auto u32 = [&](uint32_t v) { for (int i = 0; i < 4; ++i) out.push_back((v >> (8 * i)) & 0xff); };
    auto u16 = [&](uint16_t v) { out.push_back(v & 0xff); out.push_back(v >> 8); };
    auto tag = [&](const char* t) { out.insert(out.end(), t, t + 4); };
    uint32_t data = uint32_t(pcm.size() * 2);
    // The RIFF size leaves out its own first 8 bytes: 4 for WAVE, 24 for the fmt chunk and 8 for
    // the data header make 36. With 5512 samples, data is 11024 and the size 11060.
    tag("RIFF"); u32(36 + data); tag("WAVE");
    // In order: chunk length, PCM format, one channel, samples per second, bytes per second, bytes
    // per sample frame, bits per sample.
    tag("fmt "); u32(16); u16(1); u16(1); u32(kRate); u32(kRate * 2); u16(2); u16(16);
    tag("data"); u32(data);
    for (int16_t s : pcm) u16(uint16_t(s));
    return out;
}

// Hands the window and renderer back through its parameters even when a later step fails, so main
// can destroy whatever was made and checkFont can use the renderer.
std::string checkWindow(SDL_Renderer*& renderer, SDL_Window*& window) {
    window = SDL_CreateWindow("deps-check", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, 120, 80, 0);
    if (!window) return sdlFault("SDL_CreateWindow");
    renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED);
    if (!renderer) return sdlFault("SDL_CreateRenderer");
    SDL_RendererInfo info;
    SDL_GetRendererInfo(renderer, &info);
    std::printf("deps-check: renderer %s\n", info.name);
    SDL_SetRenderDrawColor(renderer, 10, 200, 30, 255);
    SDL_RenderClear(renderer);
    uint8_t rgba[4] = {};
    SDL_Rect one{60, 40, 1, 1};
    // On a little-endian machine ABGR8888 lies in memory as R, G, B, A, so rgba[0] is red. The
    // pixel read is the middle of the 120 by 80 window.
    if (SDL_RenderReadPixels(renderer, &one, SDL_PIXELFORMAT_ABGR8888, rgba, 4) != 0) return sdlFault("SDL_RenderReadPixels");
    if (rgba[0] != 10 || rgba[1] != 200 || rgba[2] != 30) {
        return "cleared to (10,200,30), read back (" + std::to_string(rgba[0]) + "," + std::to_string(rgba[1]) + "," +
               std::to_string(rgba[2]) + ")";
    }
    // Presenting comes after the read because the back buffer's contents are undefined once it has
    // been presented.
    SDL_RenderPresent(renderer);
    return "";
}

std::string checkPng() {
    std::unique_ptr<SDL_Surface, void (*)(SDL_Surface*)> made(
        SDL_CreateRGBSurfaceWithFormat(0, 7, 5, 32, SDL_PIXELFORMAT_RGBA32), SDL_FreeSurface);
    if (!made) return sdlFault("SDL_CreateRGBSurfaceWithFormat");
    auto* px = static_cast<uint8_t*>(made->pixels);
    // Gives neighbouring bytes different values, alpha included, so swapped channels or shifted
    // pixels show up: 11, 48, 85 and so on, wrapping at 256.
    for (int i = 0; i < made->pitch * made->h; ++i) px[i] = uint8_t(i * 37 + 11);
    if (IMG_SavePNG(made.get(), "/tmp/check.png") != 0) return std::string("IMG_SavePNG: ") + IMG_GetError();
    std::unique_ptr<SDL_Surface, void (*)(SDL_Surface*)> loaded(IMG_Load("/tmp/check.png"), SDL_FreeSurface);
    if (!loaded) return std::string("IMG_Load: ") + IMG_GetError();
    // IMG_Load picks its own pixel format, so the surface is brought to the byte order of the
    // original before comparing.
    std::unique_ptr<SDL_Surface, void (*)(SDL_Surface*)> same(
        SDL_ConvertSurfaceFormat(loaded.get(), SDL_PIXELFORMAT_RGBA32, 0), SDL_FreeSurface);
    if (!same || same->w != 7 || same->h != 5) return "the PNG came back with another size";
    for (int y = 0; y < 5; ++y) {
        // Compares only the 28 pixel bytes of each row, stepping by each surface's own pitch,
        // since the two may pad their rows differently.
        if (std::memcmp(px + y * made->pitch, static_cast<uint8_t*>(same->pixels) + y * same->pitch, 7 * 4) != 0) {
            return "the PNG came back with other pixels in row " + std::to_string(y);
        }
    }
    std::printf("deps-check: libpng %s, zlib %s\n", png_get_libpng_ver(nullptr), zlibVersion());
    return "";
}

// The renderer is null if the window check failed; the text is then still drawn and examined, and
// only the texture upload is skipped.
std::string checkFont(SDL_Renderer* renderer) {
    if (TTF_Init() != 0) return std::string("TTF_Init: ") + TTF_GetError();
    TTF_Font* font = TTF_OpenFont("/fonts/DejaVuSans.ttf", 24);
    if (!font) return std::string("TTF_OpenFont: ") + TTF_GetError();
    // The escapes are the UTF-8 bytes of an accented e, so the text also exercises decoding beyond
    // ASCII.
    SDL_Surface* text = TTF_RenderUTF8_Blended(font, "Gapstride \xC3\xA9t\xC3\xA9", SDL_Color{255, 255, 255, 255});
    TTF_CloseFont(font);
    if (!text) return std::string("TTF_RenderUTF8_Blended: ") + TTF_GetError();
    // Some pixel of the drawn text must be covered.
    SDL_LockSurface(text);
    bool inked = false;
    for (int y = 0; y < text->h && !inked; ++y) {
        auto* row = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(text->pixels) + y * text->pitch);
        // Blended text carries its coverage in the alpha channel, the top byte of each pixel;
        // above 128 means more than half covered.
        for (int x = 0; x < text->w; ++x) inked = inked || (row[x] >> 24) > 128;
    }
    SDL_UnlockSurface(text);
    std::string fault = text->w < 60 ? "the text is only " + std::to_string(text->w) + " px wide"
                        : !inked    ? "the text has no covered pixel"
                                    : "";
    if (fault.empty() && renderer) {
        SDL_Texture* texture = SDL_CreateTextureFromSurface(renderer, text);
        if (!texture) fault = sdlFault("SDL_CreateTextureFromSurface");
        SDL_DestroyTexture(texture);
    }
    SDL_FreeSurface(text);
    return fault;
}

// Encodes the tone once, counts the samples vorbisfile gets from it, then has SDL_mixer load and
// play both the Ogg and a WAV of the same tone.
std::string checkSound() {
    std::vector<int16_t> pcm = tone();
    std::vector<unsigned char> ogg = encodeOgg(pcm);

    MemoryReader reader{&ogg};
    OggVorbis_File vf;
    // Without a seek callback vorbisfile reads the data as a plain stream, and without a close
    // callback the reader stays ours.
    ov_callbacks callbacks{readMemory, nullptr, nullptr, nullptr};
    if (ov_open_callbacks(&reader, &vf, nullptr, 0, callbacks) != 0) return "ov_open_callbacks refused our Ogg";
    long total = 0;
    char buf[4096];
    int section = 0;
    // Asks for little-endian, 2-byte, signed samples. n counts bytes, so 4096 bytes are 2048 mono
    // samples. An error gives a negative n, which ends the loop and leaves the total short.
    for (long n; (n = ov_read(&vf, buf, sizeof buf, 0, 2, 1, &section)) > 0;) total += n / 2;
    ov_clear(&vf);
    if (total != long(pcm.size())) {
        return "vorbisfile decoded " + std::to_string(total) + " samples of " + std::to_string(pcm.size());
    }

    if (Mix_OpenAudioDevice(kRate, AUDIO_S16SYS, 1, 1024, nullptr, 0) != 0) return std::string("Mix_OpenAudioDevice: ") + Mix_GetError();
    int mixRate = 0, channels = 0;
    Uint16 format = 0;
    // The length check below uses the format the device reports, not the one requested.
    Mix_QuerySpec(&mixRate, &format, &channels);
    std::string fault;
    // The pairs hold their own copies of the bytes, which therefore stay valid while the mixer
    // reads them.
    for (const auto& [name, bytes] : {std::pair{"Ogg", ogg}, std::pair{"WAV", encodeWav(pcm)}}) {
        // The final 1 makes SDL_mixer close the RWops itself.
        Mix_Chunk* chunk = Mix_LoadWAV_RW(SDL_RWFromConstMem(bytes.data(), int(bytes.size())), 1);
        if (!chunk) { fault = std::string("Mix_LoadWAV_RW(") + name + "): " + Mix_GetError(); break; }
        // The chunk is converted to the device's format: its length follows from the tone's.
        double seconds = double(chunk->alen) / (mixRate * channels * (SDL_AUDIO_BITSIZE(format) / 8));
        // At 22050 Hz, mono and 16 bits, 11024 bytes last 0.24998 s; the 0.02 s of slack also
        // absorbs rounding from a conversion.
        if (std::fabs(seconds - 0.25) > 0.02) fault = std::string(name) + " chunk lasts " + std::to_string(seconds) + " s";
        if (fault.empty() && Mix_PlayChannel(-1, chunk, 0) < 0) fault = std::string("Mix_PlayChannel: ") + Mix_GetError();
        Mix_HaltChannel(-1);
        Mix_FreeChunk(chunk);
        // Breaking out rather than returning keeps the first fault and still closes the audio
        // device.
        if (!fault.empty()) break;
    }
    Mix_CloseAudio();
    return fault;
}

std::string checkZip() {
    // 5000 equal bytes deflate to very little, so the size comparison at the end clearly shows
    // whether compression ran.
    const std::string body(5000, 'g');
    int error = 0;
    zip_t* out = zip_open("/tmp/check.zip", ZIP_CREATE | ZIP_TRUNCATE, &error);
    if (!out) return "zip_open for writing failed: " + std::to_string(error);
    // The last 0 leaves the buffer with us; libzip reads it only in zip_close, so body must live
    // until then.
    zip_source_t* src = zip_source_buffer(out, body.data(), body.size(), 0);
    zip_int64_t index = zip_file_add(out, "dir/entry.txt", src, ZIP_FL_ENC_UTF_8);
    // The archive takes over the source only when the add succeeds; after a failure it has to be
    // freed here.
    if (index < 0) { zip_source_free(src); zip_discard(out); return "zip_file_add failed"; }
    zip_set_file_compression(out, zip_uint64_t(index), ZIP_CM_DEFLATE, 9);
    // The file is written here. A failed close leaves the archive open, so the message is copied
    // first and the archive then discarded.
    if (zip_close(out) != 0) { std::string e = zip_strerror(out); zip_discard(out); return "zip_close: " + e; }

    zip_t* in = zip_open("/tmp/check.zip", ZIP_RDONLY, &error);
    if (!in) return "zip_open for reading failed: " + std::to_string(error);
    // One byte more than expected, so an entry that is too long comes back as 5001 bytes instead
    // of looking right.
    std::string got(body.size() + 1, '\0');
    zip_file_t* f = zip_fopen(in, "dir/entry.txt", 0);
    zip_int64_t n = f ? zip_fread(f, got.data(), got.size()) : -1;
    if (f) zip_fclose(f);
    zip_stat_t st;
    zip_stat_init(&st);
    zip_stat(in, "dir/entry.txt", 0, &st);
    zip_close(in);
    got.resize(n < 0 ? 0 : size_t(n));
    if (got != body) return "the entry came back as " + std::to_string(got.size()) + " other bytes";
    if (st.comp_size >= st.size) return "the entry was stored, not deflated";
    return "";
}

std::string checkSqlite() {
    sqlite3* db = nullptr;
    if (sqlite3_open("/tmp/check.db", &db) != SQLITE_OK) return "sqlite3_open failed";
    // Closes the database on each return from here on; sqlite3_close refuses while a statement is
    // open, so stmt is finalized before the function ends.
    std::unique_ptr<sqlite3, int (*)(sqlite3*)> guard(db, sqlite3_close);
    char* message = nullptr;
    // Dropping the table first lets the check run again on a leftover file.
    const char* sql = "DROP TABLE IF EXISTS kv; CREATE TABLE kv(k TEXT PRIMARY KEY, v REAL);"
                      "BEGIN; INSERT INTO kv VALUES('best', 41.5); INSERT INTO kv VALUES('runs', 3); COMMIT;";
    if (sqlite3_exec(db, sql, nullptr, nullptr, &message) != SQLITE_OK) {
        std::string e = message ? message : "?";
        sqlite3_free(message);
        return "sqlite3_exec: " + e;
    }
    sqlite3_stmt* stmt = nullptr;
    sqlite3_prepare_v2(db, "SELECT sum(v), json_object('n', count(*)) FROM kv", -1, &stmt, nullptr);
    // Stays the result if the prepare fails, leaving stmt null, or if the step yields no row.
    std::string fault = "no row";
    if (stmt && sqlite3_step(stmt) == SQLITE_ROW) {
        double sum = sqlite3_column_double(stmt, 0);
        std::string json = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 1));
        // 41.5 + 3 is 44.5, exact in binary, so comparing doubles with != is sound here.
        fault = sum != 44.5 ? "sum is " + std::to_string(sum) : json != "{\"n\":2}" ? "json is " + json : "";
    }
    sqlite3_finalize(stmt);
    std::printf("deps-check: sqlite %s\n", sqlite3_libversion());
    return fault;
}

std::string checkXml() {
    pugi::xml_document doc;
    pugi::xml_parse_result parsed = doc.load_string("<view><button id='play' w='120'/></view>");
    if (!parsed) return std::string("load_string: ") + parsed.description();
    // A missing node or attribute yields an empty handle and finally 0, so a wrong tree fails this
    // comparison instead of crashing.
    if (doc.child("view").child("button").attribute("w").as_int() != 120) return "attribute w read wrong";
    try {
        pugi::xpath_query bad("//button[");
        return "a broken XPath did not throw";
    } catch (const pugi::xpath_exception&) {
        return "";  // pugixml's own exception, caught across the library boundary
    }
}

std::string checkJson() {
    nlohmann::json j = nlohmann::json::parse(R"({"score": 12, "heroes": ["a", "b"], "ratio": 0.25})");
    // 0.25 is exact in binary, so the parsed ratio can be compared directly.
    if (j["score"] != 12 || j["heroes"].size() != 2 || j["ratio"].get<double>() != 0.25) return "parsed values differ";
    try {
        (void)nlohmann::json::parse("{\"score\": ");
        return "a truncated document did not throw";
    } catch (const nlohmann::json::parse_error&) {
        return "";
    }
}

}  // namespace

int main(int, char**) {
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_AUDIO | SDL_INIT_EVENTS) != 0) {
        // No check can run without SDL, so this prints a closing count of its own for run.sh to
        // read.
        std::printf("deps-check: SDL_Init FAILED: %s\n0 passed, 1 failed\n", SDL_GetError());
        return 1;
    }
    SDL_Window* window = nullptr;
    SDL_Renderer* renderer = nullptr;
    // Has to run before the font check, which draws with the renderer created here.
    check("window", [&] { return checkWindow(renderer, window); });
    check("png", checkPng);
    check("font", [&] { return checkFont(renderer); });
    check("sound", checkSound);
    check("zip", checkZip);
    check("sqlite", checkSqlite);
    check("xml", checkXml);
    check("json", checkJson);
    std::printf("%d passed, %d failed\n", passed, failed);
    // The renderer belongs to the window, so it goes first, and both go before SDL_Quit.
    if (renderer) SDL_DestroyRenderer(renderer);
    if (window) SDL_DestroyWindow(window);
    SDL_Quit();
    return failed == 0 ? 0 : 1;
}
