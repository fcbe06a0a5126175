import FailureNotice from './FailureNotice.jsx';
import { PAGE_RESTORED, PAGE_RESTORED_REASON } from './texts.js';

// Says, for the rest of this page load, that the page was loaded again because
// the process drawing it had died.
export default function PageRestoredNotice() {
  return <FailureNotice title={PAGE_RESTORED} reason={PAGE_RESTORED_REASON} />;
}
