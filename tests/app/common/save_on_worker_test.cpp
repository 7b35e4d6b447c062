/*
 * Checks that a picture write uses the codec options in force when its job starts. Both a save on
 * a worker and a thumbnail batch are tested. For each of four formats, the fixture registers a
 * held writer under "h" plus the extension, wrapping the real writer. Its Write signals one
 * semaphore and then blocks on another, so the main thread can change the options while the worker
 * is inside the write. Each case compares the held file with a plain run made under the start
 * options. It then checks that the next run picks up the change.
 */
#include "app/common/save_on_worker.h"

#include "app/thumbs/thumbnail_batch.h"
#include "imagelib/format_registry.h"
#include "imagelib/pg_globals.h"
#include "imagelib/pg_startup.h"
#include "imagelib/pixel_graphic.h"
#include "imagelib/view/pg_image.h"
#include "support/test_env.h"

#include <QTest>
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <semaphore>

namespace lumeno {
namespace {

using namespace std::chrono_literals;

// Upper bound in milliseconds for every wait here, both on the semaphores and on the main thread's
// event loop.
constexpr int kWaitMs = 10000;

// Shared by the writing worker and the test thread; both start at 0, so each acquire blocks until
// the matching release.
std::binary_semaphore WriterEntered{0};
std::binary_semaphore WriterReleased{0};

// Another format's writer under "h" + its extension that waits, once the
// save reached it, until the test lets it go.
class THeldWriter : public TFileFormatWriter {
public:
    explicit THeldWriter(const TFileFormatWriter& Inner)
        : TFileFormatWriter("h" + Inner.Extension, Inner.Description), inner_(Inner)
    {
        // Copied so that the wrapper offers the same resolution support as the writer it wraps.
        CanWriteResolutions = Inner.CanWriteResolutions;
    }

    void Write(TStream& Stream, TPixelGraphic& Graphic) const override
    {
        WriterEntered.release();
        // If no release comes within the bound, the write fails with an exception instead of
        // hanging the whole run.
        if (!WriterReleased.try_acquire_for(std::chrono::milliseconds(kWaitMs)))
            throw std::runtime_error("the test never let the save go");
        inner_.Write(Stream, Graphic);
    }

private:
    // Refers to the writer found in the registry at set-up; that writer must stay alive as long as
    // this wrapper.
    const TFileFormatWriter& inner_;
};

// Starts one kind of job writing the test's picture to Target; Done follows
// on the main thread.
using TStartJob = std::function<void(const std::string& Target, const std::function<void()>& Done)>;

class CodecOptionsOfStart : public testing::Test {
protected:
    void SetUp() override
    {
        PGStartup();
        // Each wrapper is found by "h" plus the extension, for example "hjpg", so only targets
        // named like "held.hjpg" go through the hold.
        for (const char* extension : {"jpg", "png", "tif", "ppm"})
            FileFormatRegistry().AddWriter(
                std::make_unique<THeldWriter>(*FileFormatRegistry().FindWriter(extension)));
        // A 64 by 48 picture whose colours change with x and y, saved once as the source that
        // every job reads.
        TPixelGraphic picture;
        picture.SetDimensions(64, 48, pf24Bit);
        for (int y = 0; y < 48; ++y)
            for (int x = 0; x < 64; ++x)
                picture.SetPixelColor(x, y, RGB(x * 4, y * 5, (x + y) * 2));
        picture.SaveToFile(source_);
    }
    void TearDown() override { PGStartup(); }

    // Runs the job and waits for its end.
    std::vector<unsigned char> Run(const TStartJob& Start, const std::string& Name)
    {
        bool done = false;
        Start(dir_.File(Name), [&done] { done = true; });
        // qWaitFor turns the event loop, which lets Done run on the main thread and set the flag;
        // on a timeout the case named by Name fails, but the file is still read.
        EXPECT_TRUE(QTest::qWaitFor([&] { return done; }, kWaitMs)) << Name;
        return test::ReadFileBytes(dir_.File(Name));
    }

    void SaveOnWorker(const std::string& Target, const std::function<void()>& Done)
    {
        auto picture = std::make_unique<TPixelGraphic>();
        picture->LoadFromFile(source_);
        view_.SetPixelGraphic(std::move(picture));
        // The completion ignores any exception it is handed, so a failed save shows up as a
        // missing or differing file.
        ASSERT_TRUE(StartSaveOnWorker(task_, view_, Target, {}, [Done](std::exception_ptr) { Done(); }));
    }

    void ThumbnailBatch(const std::string& Target, const std::function<void()>& Done)
    {
        // A single entry from the source to Target; only the last callback does anything,
        // reporting the end of the batch.
        batch_.Start({{source_, Target, false}}, 32, clWhite, {[](int) {}, {}, {}, [Done](bool) { Done(); }});
    }

    test::TempDir dir_;
    const std::string source_ = dir_.File("source.png");
    TPGImage view_;
    TWorkerTask task_;
    TThumbnailBatch batch_;
};

TEST_F(CodecOptionsOfStart, AJobWritesWithTheOptionsOfItsStartAndTheNextWithTheMainThreadsChange)
{
    struct TRow {
        const char* Extension;
        std::function<void(TCodecOptions&)> Start;
        std::function<void(TCodecOptions&)> Meanwhile;
    };
    const TRow rows[] = {
        {"jpg", [](TCodecOptions& o) { o.JPEGQuality = 30; }, [](TCodecOptions& o) { o.JPEGQuality = 95; }},
        {"png", [](TCodecOptions& o) { o.PNGWriteGamma = true; },
         [](TCodecOptions& o) { o.PNGWriteGamma = false; }},
        {"tif", [](TCodecOptions& o) { o.TIFFCompression = 1; },
         [](TCodecOptions& o) { o.TIFFCompression = 32773; }},
        {"ppm", [](TCodecOptions& o) { o.PxMBinary = false; }, [](TCodecOptions& o) { o.PxMBinary = true; }},
    };
    const std::pair<const char*, TStartJob> jobs[] = {
        {"save on a worker", [this](auto& target, auto& done) { SaveOnWorker(target, done); }},
        {"thumbnail batch", [this](auto& target, auto& done) { ThumbnailBatch(target, done); }},
    };
    // Two jobs times four formats give eight cases, each labelled in failures by its job and
    // extension.
    for (const auto& [job, start] : jobs)
        for (const TRow& row : rows) {
            SCOPED_TRACE(std::string(job) + " " + row.Extension);
            const std::string extension = row.Extension;
            ChangeCodecOptions(row.Start);
            // The bytes written under the start options are the reference for the held file.
            const std::vector<unsigned char> unchanged = Run(start, "unchanged." + extension);

            bool done = false;
            start(dir_.File("held.h" + extension), [&done] { done = true; });
            // The test goes on only once the worker is inside the held write, so the change below
            // lands after the job has started.
            ASSERT_TRUE(WriterEntered.try_acquire_for(std::chrono::milliseconds(kWaitMs)));
            ChangeCodecOptions(row.Meanwhile);
            WriterReleased.release();
            ASSERT_TRUE(QTest::qWaitFor([&] { return done; }, kWaitMs));
            // An equal file shows that the job kept the options it started with, although the
            // change came before its write ended.
            EXPECT_TRUE(test::ReadFileBytes(dir_.File("held.h" + extension)) == unchanged);

            // The next job starts after the change and must therefore write different bytes.
            EXPECT_FALSE(Run(start, "next." + extension) == unchanged);
        }
}

} // namespace
} // namespace lumeno
