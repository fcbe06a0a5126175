import ShapeChoice from './ShapeChoice.jsx';
import ShapesTable from './ShapesTable.jsx';

// The query shapes in place of the pending table, a script of its own that
// the page loads when they are first asked for: the table of shapes, or,
// once one is chosen, the shape chosen, above the pending table narrowed
// to it. `lists` is useReviewLists, `decisions` useDecisions.
export default function ShapesView({ lists, decisions }) {
  const shape = lists.chosen.shape;
  if (shape !== null) return <ShapeChoice key={shape.shape} shape={shape} lists={lists} decisions={decisions} />;
  return (
    <div className="bg-white rounded-lg shadow mb-8 overflow-hidden">
      <ShapesTable shapes={lists.shapeListing} onChoose={lists.chooseShape} />
    </div>
  );
}
