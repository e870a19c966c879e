// Why a button does not work now, in a few words for the player who tapped it: "MAX" when a
// label says the upgrade is complete, the missing amount when the balance is short of the price
// its price label shows (a text whose role is Price; a merge's counts only with a "$": the
// club's "3 > 1" is its price label, and not an amount), "Open a road first" for an income
// upgrade with no gate left on the open roads, and what a merge needs. Null when there is
// nothing to say (the tap will work).
import { readAmount, writeAmount } from './amounts';

export function whyLocked(action: string, labels: string[], priceLabel: string | null, balance: string | null): string | null {
  if (labels.some((l) => /^\s*max\s*$/i.test(l))) return 'MAX';
  const op = action.split(' ')[0]; // the first operation says what the button does
  const merge = /merge/i.test(op);
  const read = priceLabel !== null ? readAmount(priceLabel) : null;
  const price = read && (!merge || read.dollar) ? read : null;
  const money = balance !== null ? readAmount(balance) : null;
  // A merge takes a balance up to 1 below its price: short by less, it is the planes that lack.
  const short = price && money ? price.value - money.value : 0;
  if (price && money && short > (merge ? 1 : 0)) {
    return `Need ${writeAmount(short, price.dollar || money.dollar)} more`;
  }
  if (op === 'AddGate') return 'Open a road first';
  if (merge) return 'Merging needs three of one level';
  return price && money ? null : 'Not yet';
}
