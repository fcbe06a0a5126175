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

// The query's detail dialog.
export const DETAIL_HEADING = 'Sorgu Detayı';
export const CLOSE = 'Kapat';

// Either screen, for the rest of a page load the process drawing it died in.
export const PAGE_RESTORED = 'Sayfa yeniden yüklendi.';
export const PAGE_RESTORED_REASON = 'Sayfayı çizen işlem beklenmedik biçimde kapandı.';
