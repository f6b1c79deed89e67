// The cost of one engine frame, beside the plainest loop doing the same work.
//
// Frame steps: Tick() over N enabled components (one per object), beside a
// loop of N virtual calls over a vector. Routines: Tick() stepping N routines
// that each wait a frame, beside a loop resuming N coroutine handles.
// Compare the pairs at the same N (the ratio is engine / plain).
#include <benchmark/benchmark.h>

#include <coroutine>
#include <memory>
#include <vector>

#include "clientcore/platform/engine/component.h"
#include "clientcore/platform/engine/headless_engine.h"

namespace {

class Counter final : public Engine::Component {
 public:
  explicit Counter(long& count) : count_(count) {}

 protected:
  void OnFrame() override { ++count_; }

 private:
  long& count_;
};

void BM_EngineFrameSteps(benchmark::State& state) {
  Engine::ScopedEngine engine;
  long count = 0;
  for (int i = 0; i < state.range(0); ++i)
    Engine::SceneObject::Create("o").AddComponent<Counter>(count);
  for (auto _ : state) engine->Tick();
  benchmark::DoNotOptimize(count);
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_EngineFrameSteps)->Arg(100)->Arg(10000);

struct PlainStep {
  virtual ~PlainStep() = default;
  virtual void OnFrame() = 0;
};
struct PlainCounter final : PlainStep {
  explicit PlainCounter(long& count) : count_(count) {}
  void OnFrame() override { ++count_; }
  long& count_;
};

void BM_PlainVirtualLoop(benchmark::State& state) {
  long count = 0;
  std::vector<std::unique_ptr<PlainStep>> steps;
  for (int i = 0; i < state.range(0); ++i) steps.push_back(std::make_unique<PlainCounter>(count));
  for (auto _ : state) {
    for (auto& step : steps) step->OnFrame();
    benchmark::ClobberMemory();
  }
  benchmark::DoNotOptimize(count);
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_PlainVirtualLoop)->Arg(100)->Arg(10000);

Engine::Routine Forever(long& count) {
  for (;;) {
    ++count;
    co_await Engine::NextFrame();
  }
}

class Host final : public Engine::Component {};

void BM_EngineRoutineSteps(benchmark::State& state) {
  Engine::ScopedEngine engine;
  long count = 0;
  auto host = Engine::SceneObject::Create("host").AddComponent<Host>();
  host->SetEnabled(false);  // measure the routines alone
  for (int i = 0; i < state.range(0); ++i) host->StartRoutine(Forever(count));
  for (auto _ : state) engine->Tick();
  benchmark::DoNotOptimize(count);
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_EngineRoutineSteps)->Arg(100)->Arg(10000);

struct PlainTask {
  struct promise_type {
    PlainTask get_return_object() {
      return {std::coroutine_handle<promise_type>::from_promise(*this)};
    }
    std::suspend_always initial_suspend() noexcept { return {}; }
    std::suspend_always final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception() {}
  };
  std::coroutine_handle<promise_type> handle;
};

PlainTask PlainForever(long& count) {
  for (;;) {
    ++count;
    co_await std::suspend_always();
  }
}

void BM_PlainCoroutineLoop(benchmark::State& state) {
  long count = 0;
  std::vector<std::coroutine_handle<PlainTask::promise_type>> tasks;
  for (int i = 0; i < state.range(0); ++i) tasks.push_back(PlainForever(count).handle);
  for (auto _ : state) {
    for (auto task : tasks) task.resume();
  }
  for (auto task : tasks) task.destroy();
  benchmark::DoNotOptimize(count);
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_PlainCoroutineLoop)->Arg(100)->Arg(10000);

}  // namespace

BENCHMARK_MAIN();
