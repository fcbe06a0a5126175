import FailureNotice from './FailureNotice.jsx';

export const PAGE_RESTORED = 'Sayfa yeniden yüklendi.';
export const PAGE_RESTORED_REASON = 'Sayfayı çizen işlem beklenmedik biçimde kapandı.';

// Says, for the rest of this page load, that the page was loaded again because
// the process drawing it had died.
export default function PageRestoredNotice() {
  return <FailureNotice title={PAGE_RESTORED} reason={PAGE_RESTORED_REASON} />;
}
