// What a save costs: building the pages and writing the PDF to memory.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "Layout.h"
#include "PdfDocument.h"
#include "PlainControls.h"
#include "ReportData.h"
#include "SystemFonts.h"

namespace vvgron {
namespace {

// Loaded once: resolving the fonts is not part of a save's cost.
const FontMetrics& Metrics() {
    static const std::shared_ptr<const FontMetrics> metrics = [] {
        Result<std::shared_ptr<const FontMetrics>> loaded = LoadArialMetrics();
        if (!loaded) {
            std::fprintf(stderr, "%s\n", loaded.error().message.c_str());
            std::exit(1);
        }
        return loaded.value();
    }();
    return *metrics;
}

// The window as it stands when the user presses the save button with the defaults.
struct DefaultWindow {
    DefaultWindow() {
        window.Show();
        fields.designation = window.designation.text;
        fields.orderCode = window.orderCode.text;
    }

    ReportData Bind() const {
        return BindReportData(window.questionnaire.Rows(), window.questionnaire.Selection(),
                              fields);
    }

    PlainWindow window;
    WindowFields fields;
};

ReportData DefaultQuestionnaire() {
    return DefaultWindow().Bind();
}

ReportData WithNote(int lines) {
    ReportData data = DefaultQuestionnaire();
    for (int i = 1; i <= lines; ++i) {
        if (i > 1)
            data.variables.note += "\r\n";
        data.variables.note += "Строка примечания номер " + std::to_string(i) +
                               ": дополнительные требования заказчика к выключателю";
    }
    return data;
}

// Binding, layout and the PDF in memory, as a save does them.
void BM_DefaultQuestionnaire(benchmark::State& state) {
    const FontMetrics& metrics = Metrics();
    const DefaultWindow window;
    std::size_t bytes = 0;
    for (auto _ : state) {
        const ReportData data = window.Bind();
        const Result<std::string> pdf =
            WriteQuestionnairePdf(LayoutQuestionnaire(data, metrics), metrics);
        if (!pdf)
            state.SkipWithError(pdf.error().message.c_str());
        bytes = pdf ? pdf.value().size() : 0;
        benchmark::DoNotOptimize(bytes);
    }
    state.counters["bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_DefaultQuestionnaire)->Unit(benchmark::kMicrosecond);

void BM_LayoutOnly(benchmark::State& state) {
    const FontMetrics& metrics = Metrics();
    const ReportData data = DefaultQuestionnaire();
    for (auto _ : state) benchmark::DoNotOptimize(LayoutQuestionnaire(data, metrics));
}
BENCHMARK(BM_LayoutOnly)->Unit(benchmark::kMicrosecond);

// Layout and PDF for a note of state.range(0) lines; the cost should grow linearly.
void BM_LongNote(benchmark::State& state) {
    const FontMetrics& metrics = Metrics();
    const ReportData data = WithNote(static_cast<int>(state.range(0)));
    std::size_t pages = 0;
    for (auto _ : state) {
        const std::vector<Page> laidOut = LayoutQuestionnaire(data, metrics);
        const Result<std::string> pdf = WriteQuestionnairePdf(laidOut, metrics);
        if (!pdf)
            state.SkipWithError(pdf.error().message.c_str());
        pages = laidOut.size();
        benchmark::DoNotOptimize(pdf);
    }
    state.counters["pages"] = static_cast<double>(pages);
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_LongNote)
    ->Arg(1000)
    ->Arg(10000)
    ->Arg(20000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity();

}  // namespace
}  // namespace vvgron

BENCHMARK_MAIN();
