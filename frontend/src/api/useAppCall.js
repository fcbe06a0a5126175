import { useCallback, useRef, useState } from 'react';

const NOT_CALLED = { status: 'idle', error: null };

// The state of the calls to the application that one part of the page makes,
// as data-fetching hooks report it. `status` is 'idle' before the first call,
// 'pending' while any call runs, and otherwise 'success' or 'error' as the
// call that settled last ended; `error` is the reason of the last call
// refused, as text, until a call succeeds.
//
// `run(call)` runs `call`, an async function, and returns a promise of its
// answer, or of undefined when it was refused: a refusal is reported here,
// and on the console, never passed on to the caller. Calls may overlap; each
// runs to its end.
export function useAppCall() {
  const [state, setState] = useState(NOT_CALLED);
  const running = useRef(0);

  const run = useCallback(async (call) => {
    running.current += 1;
    setState((shown) => ({ ...shown, status: 'pending' }));
    const settled = (ending, error) => {
      running.current -= 1;
      setState({ status: running.current > 0 ? 'pending' : ending, error });
    };
    let answer;
    try {
      answer = await call();
    } catch (reason) {
      console.error(reason);
      settled('error', String(reason));
      return undefined;
    }
    settled('success', null);
    return answer;
  }, []);

  return { ...state, run };
}
