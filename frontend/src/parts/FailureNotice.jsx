// A short notice, in red above the tables, that something the page tried
// did not happen, with the reason the application gave.
export default function FailureNotice({ title, reason }) {
  return (
    <div role="alert" className="bg-red-700 text-white rounded-lg shadow p-4 mb-6">
      <p className="font-semibold">{title}</p>
      <p className="text-sm">{reason}</p>
    </div>
  );
}
