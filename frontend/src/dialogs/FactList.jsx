// Named facts, one a line, the name in bold: `facts` is [name, value]
// pairs; a long value (a path, a hash) breaks anywhere rather than run
// past the box.
export default function FactList({ facts }) {
  return (
    <dl className="text-sm space-y-2">
      {facts.map(([name, value]) => (
        <div key={name}>
          <dt className="font-semibold">{name}</dt>
          <dd className="font-mono break-all">{value}</dd>
        </div>
      ))}
    </dl>
  );
}
