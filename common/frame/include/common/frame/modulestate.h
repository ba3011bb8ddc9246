// What one module of the library keeps for the run of a program, held by the
// library context without the context knowing the module: the context names
// the state's type by a forward declaration, and the state is made, the
// first time the module asks for it, in the module's own code, where its
// type is known.
#pragma once

namespace kevul {

template <typename State>
class ModuleState {
 public:
  ModuleState() = default;
  ModuleState(const ModuleState&) = delete;
  ModuleState& operator=(const ModuleState&) = delete;
  ~ModuleState() {
    if (state_) destroy_(state_);
  }

  State& operator*() const {
    if (!state_) {
      state_ = new State();
      destroy_ = [](State* s) { delete s; };
    }
    return *state_;
  }
  State* operator->() const { return &**this; }

 private:
  // Made on first use; a const look at a state not yet made makes it.
  mutable State* state_ = nullptr;
  mutable void (*destroy_)(State*) = nullptr;
};

}  // namespace kevul
