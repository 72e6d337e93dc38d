// TApplicationEvents: components that each receive the application's events (exceptions,
// idle, messages, hints, activation, shortcuts). Several may be alive; the most recently
// activated hears first, and one may stop the others with CancelDispatch.
#pragma once

#include "platform/ui/Forms.h"

class TApplicationEvents : public TComponent {
  TRAVEL_CLASS(TApplicationEvents, TComponent)
public:
  explicit TApplicationEvents(TComponent* AOwner = nullptr);
  ~TApplicationEvents() override;

  // Makes this one the first to hear.
  void Activate();
  // Stops the event being passed to the remaining components.
  void CancelDispatch();

  TExceptionEvent OnException;
  TIdleEvent OnIdle;
  TMessageEvent OnMessage;
  TNotifyEvent OnHint;
  TNotifyEvent OnActivate;
  TNotifyEvent OnDeactivate;
  TShortCutEvent OnShortCut;
};

namespace travel::ui {
// Calls Fn for each live TApplicationEvents, first-activated first, until one cancels.
// Returns true when any had a handler (HasHandler) for the event.
bool DispatchApplicationEvents(const std::function<bool(TApplicationEvents&)>& HasHandler,
                               const std::function<void(TApplicationEvents&)>& Fn);
}  // namespace travel::ui
