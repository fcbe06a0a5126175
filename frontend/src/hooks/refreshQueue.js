// Runs `refresh`, an async function, so that at most one run is in flight.
//
// A tick that finds a run in flight is dropped: that run already brings the
// lists up to date, and piling up runs behind a slow one only makes it
// slower. A request that finds a run in flight is kept and runs once that
// run ends, because the running one may have read the lists before the
// change the request follows (a decision the user just made).
export function createRefreshQueue(refresh) {
  let running = false;
  let requested = false;

  async function drain() {
    running = true;
    try {
      do {
        requested = false;
        await refresh();
      } while (requested);
    } finally {
      running = false;
    }
  }

  return {
    tick() {
      if (!running) drain();
    },
    request() {
      if (running) requested = true;
      else drain();
    },
  };
}
