// The equations file's operations against the file size: listing (title blocks only),
// reading one record, adding one and deleting the first (which moves every later record).
// Each case also reports the bytes the file layer read or wrote per operation. A
// reference's change, written whole beside the file, is set against the same 64 bytes
// written in place, which a kill can tear.
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <vector>

#include <benchmark/benchmark.h>

#include "documents/document_host.h"
#include "documents/equation_file.h"
#include "documents/reference_file.h"
#include "documents/silent_host.h"
#include "engine/engine.h"
#include "shell/shell_state.h"

namespace {

// Stands in for the user interface by counting listed records. Clearing resets the count, so after
// many listings entries holds the latest listing's total, not a running sum.
struct NoPages : SilentHost {
    void ClearEquationList() override { entries = 0; }
    void AddEquationEntry(const char *, int) override { entries++; }
    int entries = 0;
};

NoPages pages;
unsigned char workBlock[WORK_AREA_BYTES];
// The files lie in the benchmark's build folder, never in the folder it is started from.
const char PATH[] = BENCHMARK_FOLDER "/documents_benchmark.eqn";
static_assert(sizeof PATH <= sizeof shellState.filePath, "the build folder's path is too long for the benchmark");

// A file of count full records.
void MakeFile(int count)
{
    // The zero fill ends every text field and leaves unused record bytes at 0. The cast makes the
    // size multiply in size_t, not int.
    std::vector<unsigned char> b(HEADER_BYTES + static_cast<size_t>(RECORD_BYTES) * count, 0);
    // Exactly 16 signature bytes, with the record count following at offset 16.
    memcpy(b.data(), EQUATION_FILE_SIGNATURE, 16);
    WriteLittleEndian(&b[16], static_cast<unsigned>(count));
    for (int i = 0; i < count; i++) {
        unsigned char *r = &b[HEADER_BYTES + static_cast<size_t>(RECORD_BYTES) * i];
        snprintf(reinterpret_cast<char *>(r), TITLE_BYTES, "Equation number %d", i);
        // IDs run from 1000, so record 0 gets 1000 and record 99 gets 1099. DeleteFirst relies on
        // this.
        WriteLittleEndian(r + TITLE_BYTES, 1000u + i);
        strcpy(reinterpret_cast<char *>(r) + TITLE_BLOCK_BYTES, "V = SQR(2 * G * H)");
        strcpy(reinterpret_cast<char *>(r) + VALUE_BLOCK_OFFSET, "14.0071");
    }
    // Mode "wb" truncates, so a rebuilt file keeps nothing from earlier additions or deletions.
    FILE *f = fopen(PATH, "wb");
    fwrite(b.data(), 1, b.size(), f);
    fclose(f);
}

// Runs at the start of every benchmark function, before its counter snapshot, so each run starts
// from a fresh file.
void Prepare(int count)
{
    CarveWorkArea(workBlock);
    engineHost = &pages;
    documentHost = &pages;
    strcpy(shellState.filePath, PATH);
    shellState.reopenLast = 0;
    MakeFile(count);
}

// The counters accumulate across runs, so the caller's snapshot is subtracted before dividing by
// the iterations. file_kB is computed from the benchmark argument, not measured on disk.
void Report(benchmark::State &state, const DataFileCounters &before)
{
    double n = static_cast<double>(state.iterations());
    state.counters["read_bytes"] = (dataFileCounters.bytesRead - before.bytesRead) / n;
    state.counters["written_bytes"] = (dataFileCounters.bytesWritten - before.bytesWritten) / n;
    state.counters["file_kB"] = (HEADER_BYTES + RECORD_BYTES * state.range(0)) / 1024.0;
}

void List(benchmark::State &state)
{
    Prepare(static_cast<int>(state.range(0)));
    DataFileCounters before = dataFileCounters;
    for (auto _ : state)
        LoadEquationFile();
    // Checked after the loop, so it covers the last listing only and costs no timed work.
    if (pages.entries != state.range(0))
        state.SkipWithError("the listing missed records");
    Report(state, before);
}

void Read(benchmark::State &state)
{
    Prepare(static_cast<int>(state.range(0)));
    DataFileCounters before = dataFileCounters;
    // Reads the middle record each time: index 50 of 100, or 2500 of 5000.
    for (auto _ : state)
        ReadEquationRecord(static_cast<int>(state.range(0) / 2));
    Report(state, before);
}

void Add(benchmark::State &state)
{
    Prepare(static_cast<int>(state.range(0)));
    strcpy(documentState.titleBlock, "A new equation");
    strcpy(workArea.equationText, "Y = 2 * X");
    DataFileCounters before = dataFileCounters;
    // With an argument of 100, the file grows from 100 towards 356 records before it is rebuilt.
    int added = 0;
    for (auto _ : state) {
        AddEquationRecord();
        // Keep the size: every 256 additions the file is made again, outside the timing.
        if (++added == 256) {
            state.PauseTiming();
            MakeFile(static_cast<int>(state.range(0)));
            added = 0;
            state.ResumeTiming();
        }
    }
    Report(state, before);
}

void DeleteFirst(benchmark::State &state)
{
    Prepare(static_cast<int>(state.range(0)));
    DataFileCounters before = dataFileCounters;
    for (auto _ : state) {
        // The file must be rebuilt after each deletion, or the next pass would not find ID 1000 at
        // index 0.
        DeleteEquationRecord(0, 1000u);  // the ID MakeFile gives record 0
        state.PauseTiming();
        MakeFile(static_cast<int>(state.range(0)));
        state.ResumeTiming();
    }
    Report(state, before);
}

// A reference values file of count records, all of the equation with ID 1000.
const char REFERENCES_PATH[] = BENCHMARK_FOLDER "/documents_benchmark.ref";
void MakeReferences(int count)
{
    std::vector<unsigned char> b(static_cast<size_t>(REFERENCE_RECORD_BYTES) * count + REFERENCE_TAIL_BYTES, 0);
    for (int i = 0; i < count; i++) {
        unsigned char *r = &b[static_cast<size_t>(REFERENCE_RECORD_BYTES) * i];
        WriteLittleEndian(r, 1000u);
        snprintf(reinterpret_cast<char *>(r) + REFERENCE_NAME_OFFSET, REFERENCE_NAME_BYTES, "n%d", i);
        strcpy(reinterpret_cast<char *>(r) + REFERENCE_VALUE_OFFSET, "1");
    }
    FILE *f = fopen(REFERENCES_PATH, "wb");
    fwrite(b.data(), 1, b.size(), f);
    fclose(f);
}

void PrepareReferences(benchmark::State &state)
{
    Prepare(1);
    MakeReferences(static_cast<int>(state.range(0)));
    shellState.equationLoaded = 1;
    documentState.compiledIndex = 0;
    documentState.compiledId = 1000u;
}

void ReportReferences(benchmark::State &state, const DataFileCounters &before)
{
    double n = static_cast<double>(state.iterations());
    state.counters["written_bytes"] = (dataFileCounters.bytesWritten - before.bytesWritten) / n;
    state.counters["file_kB"] = (REFERENCE_RECORD_BYTES * state.range(0) + REFERENCE_TAIL_BYTES) / 1024.0;
}

// The last record changed, as the references page's Change does it.
void ChangeReference(benchmark::State &state)
{
    PrepareReferences(state);
    int last = static_cast<int>(state.range(0)) - 1;
    DataFileCounters before = dataFileCounters;
    for (auto _ : state)
        if (ChangeReferenceValue(last, "n0", "2") != FILE_DONE)
            state.SkipWithError("the change failed");
    ReportReferences(state, before);
}

// The same 64 bytes written in place and flushed: the cost a torn record would save.
void ChangeReferenceInPlace(benchmark::State &state)
{
    PrepareReferences(state);
    int last = static_cast<int>(state.range(0)) - 1;
    unsigned char record[REFERENCE_RECORD_BYTES] = {};
    WriteLittleEndian(record, 1000u);
    strcpy(reinterpret_cast<char *>(record) + REFERENCE_NAME_OFFSET, "n0");
    DataFileCounters before = dataFileCounters;
    for (auto _ : state) {
        DataFile file;
        if (!OpenDataFile(&file, REFERENCES_PATH, OPEN_FOR_WRITING)) {
            state.SkipWithError("the file did not open");
            break;
        }
        RecordUndo undo;
        long long length = DataFileLength(&file);
        if (!WriteReferenceBytes(&file, length, last, record, REFERENCE_RECORD_BYTES, &undo) ||
            !FlushDataFile(&file))
            state.SkipWithError("the write failed");
        CloseDataFile(&file);
    }
    ReportReferences(state, before);
}

BENCHMARK(List)->Arg(100)->Arg(1000)->Arg(5000)->Unit(benchmark::kMicrosecond);
BENCHMARK(Read)->Arg(100)->Arg(1000)->Arg(5000)->Unit(benchmark::kMicrosecond);
BENCHMARK(Add)->Arg(100)->Arg(1000)->Arg(5000)->Unit(benchmark::kMicrosecond);
BENCHMARK(DeleteFirst)->Arg(100)->Arg(1000)->Arg(5000)->Unit(benchmark::kMicrosecond);
BENCHMARK(ChangeReference)->Arg(16)->Arg(256)->Unit(benchmark::kMicrosecond);
BENCHMARK(ChangeReferenceInPlace)->Arg(16)->Arg(256)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
