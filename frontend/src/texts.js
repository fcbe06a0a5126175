// Every text the page shows or reads out, in one place, so that the wording
// of the interface can be read and changed without reading its markup.

// The connection screen.
export const CONNECTION_HEADING = 'Veritabanı Bağlantısı';
export const CONNECTION_PROMPT = 'İşlem yapmak için lütfen bir veritabanı seçin.';
export const CONNECT_DEFAULT = 'Varsayılanı Yükle (queries.db)';
export const CONNECT_PICKED = 'Farklı Veritabanı Seç...';
export const RECENT_FILES_HEADING = 'Son Açılan Dosyalar';
export const FILE_GONE = 'Dosya bulunamadı';
// A call of the connection screen the application refused; the title the
// application's own connection-failure dialog carries.
export const CONNECTION_FAILED = 'Bağlantı Hatası';

// The review screen.
export const PENDING_HEADING = 'Onay Bekleyen Sorgular';
export const APPROVED_HEADING = 'Onaylanmış Sorgular';
export const LEAVE = 'Çıkış / DB Değiştir';
export const APPROVE_ALL = 'Tümünü Onayla';
export const approveAllQuestion = (count) => `${count} adet bekleyen sorgu onaylanacak. Emin misiniz?`;
// Approve-all over a listing that holds high-risk queries: a question of its
// own, with three answers.
export const approveAllRiskyQuestion = (count, high) =>
  `${count} adet bekleyen sorgu onaylanacak, bunların ${high} tanesi yüksek riskli. Emin misiniz?`;
export const APPROVE_ALL_INCLUDING_HIGH = 'Yüksek riskliler dahil tümünü onayla';
export const APPROVE_ALL_EXCEPT_HIGH = 'Yüksek riskliler hariç onayla';
export const CANCEL = 'Vazgeç';
export const DECISION_FAILED = 'Karar kaydedilemedi.';
export const LISTING_FAILED = 'Listeler yenilenemedi.';

// The tables.
export const QUERY_COLUMN = 'Sorgu';
export const ACTIONS_COLUMN = 'Eylemler';
export const ID_COLUMN = 'ID';
export const APPROVE = 'Onayla';
export const REJECT = 'Reddet';
export const NO_PENDING = 'Bekleyen sorgu yok';
export const NO_APPROVED = 'Veri yok';
export const RISK_COLUMN = 'Risk';

// Risk levels, as the process names them, in the words the page shows.
export const LEVEL_WORDS = { high: 'Yüksek', moderate: 'Orta', low: 'Düşük' };
// A row's risk as read out: its level and the first finding's title.
export const riskName = (word, findingTitle) => (findingTitle ? `${word} risk: ${findingTitle}` : `${word} risk`);

// The level filter above the pending table.
export const LEVEL_FILTER = 'Risk düzeyine göre süz';
export const EVERY_LEVEL = 'Tümü';
export const levelChoice = (word, count) => `${word} (${count})`;

// A character that draws nothing, shown in its place by its code point.
export const invisibleMark = (codePoint) => `⟨${codePoint}⟩`;
export const INVISIBLE_MARK_TITLE = 'Görünmeyen karakter';

// The query's detail dialog.
export const DETAIL_HEADING = 'Sorgu Detayı';
export const CLOSE = 'Kapat';
export const FINDINGS_HEADING = 'Bulgular';
export const NO_FINDINGS = 'Bulgu yok.';
export const RISK_LEVEL = 'Risk düzeyi:';
export const SHOW_FORMATTED = 'Biçimlendirilmiş göster';
export const FORMATTING = 'Biçimlendiriliyor…';
export const FORMAT_FAILED = 'Biçimlendirilemedi: metin olduğu gibi gösteriliyor';
export const FORMATTED_IS_A_VIEW =
  'Biçimlendirilmiş metin yalnızca bir görünümdür; onaylanan, kayıtlı metnin kendisidir.';

// Either screen, for the rest of a page load the process drawing it died in.
export const PAGE_RESTORED = 'Sayfa yeniden yüklendi.';
export const PAGE_RESTORED_REASON = 'Sayfayı çizen işlem beklenmedik biçimde kapandı.';
