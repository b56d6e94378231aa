#include "app/console.h"

#include "app/batch.h"
#include "app/batch_run.h"
#include "app/convert.h"
#include "app/save.h"
#include "core/export.h"
#include "core/file_list.h"
#include "core/name_patterns.h"
#include "core/options.h"
#include "core/paths.h"
#include "core/text.h"
#include "win/files.h"
#include "win/text.h"

#include <map>
#include <memory>
#include <new>
#include <vector>

namespace {
HANDLE ConsoleOutput = nullptr; // cached standard output, none at start
bool ConsoleCreated = false;

// Writes text to a console handle (UTF-16 on a real console) or to a file or pipe (bytes).
void WriteText(HANDLE output, const std::string& text) {
    DWORD mode = 0, written = 0;
    if (GetConsoleMode(output, &mode)) {
        // A real console reads UTF-16 whatever its own code page.
        const std::wstring wide = AnsiToWide(text);
        WriteConsoleW(output, wide.data(), static_cast<DWORD>(wide.size()), &written, nullptr);
    } else {
        // Redirected to a file or a pipe: the text's own bytes.
        WriteFile(output, text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
    }
}
} // namespace

bool ConsoleWrite(const std::string& text) {
    if (!ConsoleOutput) ConsoleOutput = GetStdHandle(STD_OUTPUT_HANDLE);
    if (ConsoleOutput == INVALID_HANDLE_VALUE) {
        ConsoleCreated = true;
        FreeConsole();
        if (AllocConsole()) ConsoleOutput = GetStdHandle(STD_OUTPUT_HANDLE);
    }
    if (ConsoleOutput == INVALID_HANDLE_VALUE || ConsoleOutput == nullptr) return ConsoleCreated;
    WriteText(ConsoleOutput, text);
    return ConsoleCreated;
}

void ErrorLine(const std::string& text) {
    HANDLE error = GetStdHandle(STD_ERROR_HANDLE);
    if (error && error != INVALID_HANDLE_VALUE) WriteText(error, text + "\r\n");
}

namespace {

// One outcome line of a run over many pictures: each ends with a line end.
void WriteLine(const std::string& text) {
    ConsoleWrite(text + "\r\n");
}

// The choices the options ask for.
ConvertChoices ChoicesOf(const ConsoleArguments& arguments) {
    const ConsoleOptions& options = arguments.options;
    ConvertChoices choices;
    choices.mono.mode = options.mode;
    choices.mono.invert = options.invert;
    choices.mono.threshold = ClampThreshold(ReadConsoleThreshold(arguments.threshold));
    choices.automatic = options.automatic;
    choices.layout = options.layout;
    choices.lvgl = options.lvgl;
    choices.prepare = options.prepare;
    return choices;
}

// The files a source stands for: itself when it is no pattern; in name order when it is;
// none when the pattern matches nothing.
std::vector<std::string> FilesOf(const std::string& source) {
    const std::wstring wide = AnsiToWide(source);
    const std::u16string name(wide.begin(), wide.end());
    if (!IsNamePattern(name)) return {source};
    std::vector<std::string> files;
    for (const std::u16string& match : PatternMatches(name, ListFolder))
        files.push_back(WideToAnsi(std::wstring(match.begin(), match.end())));
    return files;
}

// The outcome line of a picture, the names as typed but with control characters shown, so
// that each outcome stays one line.
std::string OutcomeText(BatchOutcome outcome, const std::string& source, const std::string& target,
                        const ConvertResult& result, const ConsoleOptions& options) {
    const bool utf8 = AnsiIsUtf8();
    switch (outcome) {
    case BatchOutcome::Created:
        return ConsoleSuccessText(VisibleName(target, utf8), result.threshold, options,
                                  result.width, result.height);
    case BatchOutcome::NotWritten: return "Error converting " + VisibleName(source, utf8);
    default: return "Error loading " + VisibleName(source, utf8);
    }
}

// Refuses the run whole: one line on standard error, nothing converted nor written.
int Refuse(const std::string& error) {
    KeepStatusOnInterrupt(3);
    // The words it names are shown as the outcome line shows names: one line, whatever
    // they hold.
    ErrorLine(VisibleName(error, AnsiIsUtf8()));
    return 3;
}

// The folder --out writes into, made when missing; an error line when it cannot be had.
std::string MakeOutFolder(const std::string& folder) {
    const std::wstring wide = AnsiToWide(folder);
    if (CreateDirectoryW(wide.c_str(), nullptr)) return std::string();
    const DWORD attributes = GetFileAttributesW(wide.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY))
        return std::string();
    const std::string option = "Bad value in option \"--out=" + folder + "\": ";
    if (attributes != INVALID_FILE_ATTRIBUTES) return option + "a file, not a folder";
    return option + "the folder cannot be made (its parent folder must exist)";
}

// --out: every picture the sources stand for written into the folder, converted in parallel
// on the batch's schedule, each outcome line in list order. An interrupt stops the run after
// the pictures in work.
int RunIntoFolder(const ConsoleArguments& arguments) {
    const ConsoleOptions& options = arguments.options;
    const std::string made = MakeOutFolder(options.outFolder);
    if (!made.empty()) return Refuse(made);
    const ConvertChoices choices = ChoicesOf(arguments);
    std::vector<BatchJob> jobs;
    for (const std::string& source : arguments.sources) {
        std::vector<std::string> files = FilesOf(source);
        // A pattern that matches nothing fails to load as typed, as any missing picture.
        if (files.empty()) files.push_back(source);
        for (const std::string& file : files) {
            BatchJob job;
            job.source = file;
            job.target = OutTargetName(options.outFolder, file, options.format);
            job.choices = choices;
            job.found = std::make_shared<ConvertResult>();
            jobs.push_back(std::move(job));
        }
    }
    StopOnConsoleInterrupt();
    bool stopped = false;
    BatchRunHooks hooks;
    hooks.report = [&options](const BatchJob& job, BatchOutcome outcome) {
        WriteLine(OutcomeText(outcome, job.source, job.target, *job.found, options));
    };
    hooks.carryOn = [&stopped] {
        stopped = ConsoleInterrupted();
        return !stopped;
    };
    // An interrupt is looked for this often while the workers go on.
    hooks.longestWait = 50;
    const int outcome = RunBatchJobs(std::move(jobs), ConvertBatchJob, BatchRunLimits(), hooks);
    const int status = stopped ? static_cast<int>(STATUS_CONTROL_C_EXIT) : outcome;
    KeepStatusOnInterrupt(status);
    return status;
}

// Several pictures into one C header or LVGL image, in list order: the file is written only
// when every picture converted. Each picture's line then tells that the file was made; when
// it is not, a picture that converted is "Error converting" too (this run did not write it),
// and the status is the first failure's.
int RunSet(const ConsoleArguments& arguments, const std::vector<std::string>& sources,
           const std::string& target, const std::string& fileName, OutputFormat format) {
    const ConsoleOptions& options = arguments.options;
    const ConvertChoices choices = ChoicesOf(arguments);
    const bool utf8 = AnsiIsUtf8();
    PictureSet set = StartPictureSet(
        format, fileName,
        EncodeChoices{choices.layout, choices.lvgl, utf8 ? NameText::Utf8 : NameText::CodePage});
    // The pictures are converted several at once, as into a folder; each is added to the set
    // in list order as its outcome comes.
    std::vector<BatchJob> jobs(sources.size());
    const auto pictures = std::make_shared<std::vector<PackedPicture>>(sources.size());
    const auto places = std::make_shared<std::map<const ConvertResult*, size_t>>();
    for (size_t i = 0; i < sources.size(); ++i) {
        jobs[i].source = sources[i];
        jobs[i].choices = choices;
        jobs[i].found = std::make_shared<ConvertResult>();
        (*places)[jobs[i].found.get()] = i;
    }
    const BatchWorker worker = [pictures, places](const BatchJob& job) {
        PackedPicture& picture = (*pictures)[places->at(job.found.get())];
        *job.found = ConvertToPicture(job.source, job.choices, picture);
        switch (job.found->status) {
        case 0: return BatchOutcome::Created;
        case 1: return BatchOutcome::NotLoaded;
        default: return BatchOutcome::NotWritten; // a size its aspect makes out of range
        }
    };
    std::vector<BatchOutcome> outcomes;
    std::vector<ConvertResult> results;
    int status = 0;
    BatchRunHooks hooks;
    hooks.report = [&](const BatchJob& job, BatchOutcome outcome) {
        // Only a worker that finished has left its result (one that overran may still write).
        const bool converted = outcome == BatchOutcome::Created;
        results.push_back(converted ? *job.found : ConvertResult{});
        if (converted) {
            MonoOptions applied = choices.mono;
            applied.threshold = job.found->threshold;
            bool added = false;
            try {
                added = AddToPictureSet(
                    set, (*pictures)[places->at(job.found.get())],
                    HeaderNote{job.source, applied, choices.automatic, choices.prepare});
            } catch (const std::bad_alloc&) {}
            if (!added) outcome = BatchOutcome::NotWritten;
        } else if (outcome != BatchOutcome::NotWritten) {
            outcome = BatchOutcome::NotLoaded; // a missing picture too
        }
        if (status == 0 && outcome != BatchOutcome::Created)
            status = outcome == BatchOutcome::NotWritten ? 2 : 1;
        outcomes.push_back(outcome);
    };
    hooks.carryOn = [] { return true; };
    RunBatchJobs(std::move(jobs), worker, BatchRunLimits(), hooks);
    if (status == 0) {
        std::vector<uint8_t> bytes;
        try {
            bytes = FinishPictureSet(set);
        } catch (const std::bad_alloc&) {}
        if (bytes.empty() || SaveFileBytes(fileName.c_str(), bytes.data(), bytes.size()) != 1)
            status = 2;
    }
    // Decided: an interrupt from here on changes neither the lines nor the status.
    KeepStatusOnInterrupt(status);
    for (size_t i = 0; i < sources.size(); ++i) {
        const BatchOutcome outcome = status != 0 && outcomes[i] == BatchOutcome::Created
                                         ? BatchOutcome::NotWritten
                                         : outcomes[i];
        WriteLine(OutcomeText(outcome, sources[i], target, results[i], options));
    }
    return status;
}

} // namespace

int RunConsole(const std::string& fileList) {
    const ConsoleArguments arguments = ReadConsoleArguments(fileList);
    if (!arguments.error.empty()) return Refuse(arguments.error);
    const ConsoleOptions& options = arguments.options;
    if (options.out) return RunIntoFolder(arguments);
    std::string source = arguments.source;
    const std::string target = arguments.target;
    // A pattern stands for the one file it matches; for a C header or an LVGL image target,
    // for the set of every picture it matches, even one. Otherwise a pattern that matches
    // several files stays as typed and fails to load, so that nothing is converted with
    // another picture taken for the threshold.
    if (!target.empty()) {
        const std::string fileName = WritableName(target, AnsiIsUtf8());
        const OutputFormat format = FormatForTarget(fileName.empty() ? target : fileName);
        const std::vector<std::string> files = FilesOf(source);
        const bool pattern = files.size() != 1 || files[0] != source;
        if (pattern && !files.empty() && !fileName.empty() &&
            (format == OutputFormat::CHeader || format == OutputFormat::Lvgl))
            return RunSet(arguments, files, target, fileName, format);
    }
    const std::vector<std::string> files = FilesOf(source);
    if (files.size() == 1) source = files[0];
    const ConvertChoices choices = ChoicesOf(arguments);
    const std::string written = target.empty() ? TargetName(source) : target;
    const ConvertResult result = ConvertFile(source, written, choices);
    const int status = result.status;
    // Decided: an interrupt from here on changes neither the line nor the status.
    KeepStatusOnInterrupt(status);
    const BatchOutcome outcome = status == 0   ? BatchOutcome::Created
                                 : status == 1 ? BatchOutcome::NotLoaded
                                               : BatchOutcome::NotWritten;
    ConsoleWrite(OutcomeText(outcome, source, written, result, options));
    return status;
}
