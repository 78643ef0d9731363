#include "reports/point_tariff_report.h"

#include "estimation/display_units.h"
#include "estimation/point_tariff.h"
#include "session/clipboard_table.h"
#include "session/text.h"

namespace kw::reports {

namespace {

using estimation::FormatColumn;
using estimation::PointTariffRow;
using session::CrLf;

const QString kTab = QStringLiteral("\t");
const QString kTextPicture = QStringLiteral("@@@@@@@@@@");
constexpr double kMillion = 1e6;

// A cell of text, written with the text picture.
QString TextCell(const QString& text, int width, const QString& alignment) {
  return FormatColumn(text, kTextPicture, width, alignment);
}

QString NumberCell(double value, const QString& picture, int width, const QString& alignment = QStringLiteral("r")) {
  return FormatColumn(value, picture, width, alignment);
}

// Cells joined by tabs.
QString Cells(const QStringList& cells) { return cells.join(kTab); }

class PointTariffWriter {
 public:
  PointTariffWriter(const estimation::EstimationResult& r, const QString& currency)
      : r_(r), t_(r.PointTariffs), u_(r.PointTariffs.Units), c_(currency) {}

  QString Write() {
    if (!t_.CentralNetworkPriced) {
      out_ += CrLf + QStringLiteral("No central network prices are stored for case ") +
              session::TrimBlanks(r_.Case.CurrentCaseId) +
              QStringLiteral(": the tariff holds no central network cost.") + CrLf;
    }
    LevelCosts();
    Tariffs();
    CostElements();
    Income();
    return out_;
  }

 private:
  void LevelCosts() {
    out_ += CrLf +
            QStringLiteral("Annual cost in local network including losses, and excluding service cost:").toUpper() +
            CrLf + CrLf;
    out_ += Cells({QStringLiteral("Level"), QStringLiteral("Number of "), QStringLiteral("Energy      "),
                   QStringLiteral("Transmitted"), QStringLiteral("Energy cost"), QStringLiteral("Delivered "),
                   QStringLiteral("Power cost.  "), QStringLiteral("Real ")}) +
            CrLf;
    out_ += Cells({QStringLiteral("     "), QStringLiteral("customers "), QStringLiteral("loss in lev."),
                   QStringLiteral("  energy   "), QStringLiteral(" in level  "), QStringLiteral("Max.power "),
                   QStringLiteral("in level     "), QStringLiteral("cost")}) +
            CrLf;
    QStringList units{QStringLiteral("     ")};
    for (const QString& unit :
         {QStringLiteral("no"), u_.DisplayEnergyUnit, u_.DisplayEnergyUnit, c_ + QStringLiteral("/kWh"),
          u_.DisplayPowerUnit, c_ + QStringLiteral("/kW"), QStringLiteral("Mill.") + c_})
      units << TextCell(unit, 10, QStringLiteral("e"));
    out_ += Cells(units) + CrLf + CrLf;
    double sum = 0;
    for (int L = 1; L <= r_.NumVoltageLevels(); ++L) {
      const model::VoltageLevelRow& l = r_.VoltageLevels[L];
      const double n = l.NumberOfTrafos;
      const double cost = static_cast<double>(l.LossCost) + l.AnnualCost;
      sum += cost;
      out_ += Cells({QString::number(L), NumberCell(l.ChainCustomers, QStringLiteral("#########"), 10),
                     NumberCell(l.EnergyLoss / u_.DisplayEnergyDivisor, QStringLiteral("#####0.000"), 10),
                     NumberCell(n * l.LevelEnergyPerTrafo / u_.DisplayEnergyDivisor, QStringLiteral("#######0.0"), 10),
                     NumberCell(l.EnergyCostRate * 1000.0, QStringLiteral("0.000"), 10),
                     NumberCell(n * l.LevelPeak / u_.DisplayPowerDivisor, QStringLiteral("######0.0"), 10),
                     NumberCell(PerKw(l.PowerCostRate), QStringLiteral("#####0.000"), 10),
                     NumberCell(cost / kMillion, QStringLiteral("#######0.0"), 10)}) +
              CrLf;
    }
    out_ += Cells({QStringLiteral("Sum cost in local network (including losses)   "),
                   {},
                   {},
                   {},
                   {},
                   {},
                   QStringLiteral("       "),
                   NumberCell(sum / kMillion, QStringLiteral("#######0.0"), 10)}) +
            CrLf + CrLf + CrLf + CrLf;
  }

  // A rate per engine power (a peak's energy in one interval) per kW.
  double PerKw(double rate) const { return estimation::PricePerKw(rate, r_.IntervalsPerDay()); }

  QString TermLine(const QString& label, double price, const QString& pricePicture, double units, double total) const {
    return Cells({TextCell(label, 10, QStringLiteral("l")), NumberCell(price, pricePicture, 10),
                  NumberCell(units, QStringLiteral("#######0.00"), 10),
                  NumberCell(total, QStringLiteral("#######0.00"), 10)}) +
           CrLf;
  }

  void Tariffs() {
    out_ += QStringLiteral("Estimated network tariff for all customers:").toUpper() + CrLf + CrLf;
    for (int k = 1; k <= t_.NoOfPointTariffs(); ++k) {
      const PointTariffRow& row = t_[k];
      out_ +=
          CrLf + CrLf + QStringLiteral("Estimated tariff for customer : ") + session::TrimBlanks(row.MergeKey) + CrLf;
      out_ += QStringLiteral("Name of tariff:   ") + session::TrimBlanks(row.TariffId) + CrLf;
      out_ +=
          Cells({QStringLiteral("Term"), QStringLiteral("Price"), QStringLiteral("Units"), QStringLiteral("Total")}) +
          CrLf;
      out_ += TermLine(QStringLiteral("Constant term [") + c_ + QStringLiteral("/customer]: "), row.ConstantTerm,
                       QStringLiteral("#######0.00"), row.Number, row.Number * row.ConstantTerm);
      out_ +=
          TermLine(QStringLiteral("Energy term [") + c_ + QStringLiteral("/kWh]: "), row.EnergyTerm * 1000.0,
                   QStringLiteral("#######0.0000"), row.Energy / u_.DisplayEnergyDivisor, row.Energy * row.EnergyTerm);
      out_ += TermLine(QStringLiteral("Power term [") + c_ + QStringLiteral("/kW]: "), PerKw(row.PowerTerm),
                       QStringLiteral("#######0.000"), row.PeakPower / u_.DisplayPowerDivisor,
                       row.PeakPower * row.PowerTerm);
    }
  }

  QString CostLine(const QString& label, double value, const QString& picture) const {
    return TextCell(label, 35, QStringLiteral("l")) + kTab + NumberCell(value, picture, 8) + CrLf;
  }

  void CostElements() {
    out_ += CrLf + CrLf + CrLf + QStringLiteral("Qverwiew of all cost elements:").toUpper() + CrLf;
    out_ += TextCell(QStringLiteral("      "), 35, QStringLiteral("l")) + kTab +
            TextCell(QStringLiteral("Annual cost"), 8, QStringLiteral("l")) + CrLf;
    out_ += TextCell(QStringLiteral("Type of cost "), 35, QStringLiteral("l")) + kTab +
            TextCell(QStringLiteral("Million ") + c_, 8, QStringLiteral("e")) + CrLf + CrLf;
    double annual = 0;
    for (int L = 1; L <= r_.NumVoltageLevels(); ++L) annual += r_.VoltageLevels[L].AnnualCost;
    double service = 0;
    for (int i = 1; i <= r_.NumCustomerTypes(); ++i)
      service += static_cast<double>(r_.CustomerAllocation[i].ServiceCost) * r_.CustomerAllocation[i].Number;
    out_ += CostLine(QStringLiteral("Energy lost in local network "), t_.TotalLossCost / kMillion,
                     QStringLiteral("#########0.0"));
    out_ += CostLine(QStringLiteral("Other cost in local network"), annual / kMillion, QStringLiteral("######0.0"));
    out_ += CostLine(QStringLiteral("Service cost"), service / kMillion, QStringLiteral("######0.0"));
    out_ +=
        CostLine(QStringLiteral("Central network cost"), t_.CentralNetworkCost / kMillion, QStringLiteral("######0.0"));
    out_ += TextCell(QStringLiteral("-"), 35, QStringLiteral("f")) + kTab +
            FormatColumn(QStringLiteral("-"), QStringLiteral("@@@@@@@@@"), 8, QStringLiteral("f")) + CrLf;
    const double total = t_.TotalLossCost + annual + service + t_.CentralNetworkCost;
    out_ += CostLine(QStringLiteral("Total annual cost"), total / kMillion, QStringLiteral("######0.0")) + CrLf + CrLf +
            CrLf;
  }

  void Income() {
    out_ += QStringLiteral("Total annual income from network tariffs: ").toUpper() + CrLf + CrLf;
    out_ += TextCell(QStringLiteral(" -  C U S T O M E R - "), 33, QStringLiteral("S")) + kTab + kTab + kTab +
            QStringLiteral(":") + TextCell(QStringLiteral(" -  I N C O M E - "), 30, QStringLiteral("S")) + CrLf;
    const auto heading = [this](const QStringList& texts, const QStringList& alignments) {
      QStringList cells;
      for (qsizetype i = 0; i < texts.size(); ++i) cells << TextCell(texts[i], 8, alignments[i]);
      out_ += Cells(cells) + CrLf;
    };
    const QStringList left(8, QStringLiteral("l"));
    heading({QStringLiteral("Tariff-"), QStringLiteral("Voltage"), QStringLiteral("Number"), QStringLiteral("Sold"),
             QStringLiteral("Sold"), QStringLiteral("Const"), QStringLiteral("Energy"), QStringLiteral("Power")},
            left);
    heading({QStringLiteral("navn"), QStringLiteral("level"), QStringLiteral("customers"), QStringLiteral("energy"),
             QStringLiteral("power"), QStringLiteral("term"), QStringLiteral("term"), QStringLiteral("term")},
            left);
    const QString millions = QStringLiteral("Mill.") + c_;
    heading({QStringLiteral("    "), QString(), QStringLiteral("no"), u_.DisplayEnergyUnit, u_.DisplayPowerUnit,
             millions, millions, millions},
            {QStringLiteral("l"), QStringLiteral("l"), QStringLiteral("e"), QStringLiteral("e"), QStringLiteral("e"),
             QStringLiteral("e"), QStringLiteral("e"), QStringLiteral("e")});
    out_ += CrLf;
    double constant = 0;
    double energy = 0;
    double power = 0;
    const QString picture = QStringLiteral("#####0.000");
    for (int k = 1; k <= t_.NoOfPointTariffs(); ++k) {
      const PointTariffRow& row = t_[k];
      const double K = row.Number * row.ConstantTerm;
      const double W = row.Energy * row.EnergyTerm;
      const double P = row.PeakPower * row.PowerTerm;
      constant += K;
      energy += W;
      power += P;
      out_ +=
          Cells({FormatColumn(row.MergeKey, QStringLiteral("@@@@@@@@@"), 8, QStringLiteral("l")),
                 NumberCell(row.LevelId, QStringLiteral("#######"), 8),
                 NumberCell(row.Number, QStringLiteral("#######0.0"), 8),
                 NumberCell(row.Energy / u_.DisplayEnergyDivisor, QStringLiteral("########"), 8, QStringLiteral("l")),
                 NumberCell(row.PeakPower / u_.DisplayPowerDivisor, QStringLiteral("#######0.0"), 8),
                 NumberCell(K / kMillion, picture, 8), NumberCell(W / kMillion, picture, 8),
                 NumberCell(P / kMillion, picture, 8)}) +
          CrLf;
    }
    const QString sums = QStringLiteral("#####0.0");
    out_ += CrLf + TextCell(QStringLiteral("Total income per tariff term in mill.") + c_ + QStringLiteral(": "), 47,
                            QStringLiteral("l"));
    out_ += kTab + kTab + kTab + kTab + kTab + NumberCell(constant / kMillion, sums, 8) + kTab +
            NumberCell(energy / kMillion, sums, 8) + kTab + NumberCell(power / kMillion, sums, 8) + CrLf + CrLf;
    out_ +=
        TextCell(QStringLiteral("Annual income, mill. in mill.") + c_ + QStringLiteral(": "), 47, QStringLiteral("l")) +
        kTab + kTab + kTab + kTab + kTab + NumberCell((constant + energy + power) / kMillion, sums, 8) + CrLf;
  }

  const estimation::EstimationResult& r_;
  const estimation::PointTariffTable& t_;
  const estimation::DisplayUnits& u_;
  const QString c_;
  QString out_;
};

}  // namespace

void PrintPointTariff(session::ReportText& text, const estimation::EstimationResult& r, const QString& currency) {
  text.AppendReportText(PointTariffWriter(r, currency).Write());
}

}  // namespace kw::reports
